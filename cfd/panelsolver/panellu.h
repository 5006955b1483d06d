#pragma once
// The dense LU factorisation of the influence matrix on the solver's own threads:
// blocked, right-looking, with partial pivoting, the factors and pivots laid out
// as LAPACK's dgetrf leaves them. OpenBLAS works on one thread inside each call;
// the threads take column tiles of each step's update as they come free and
// wait asleep, so that a busy machine slows the factorisation down in proportion
// and more threads never make it slower.
#include <lapack.h>

namespace panelsolver {

// Factorises the n x n column-major matrix a (leading dimension n) in place with
// the given number of threads; pivots get LAPACK's one-based row interchanges.
// Returns LAPACK's info: 0, or k > 0 when U(k, k) is exactly zero.
lapack_int Factorise_LU(int n, double *a, lapack_int *pivots, int threads);

} // namespace panelsolver
