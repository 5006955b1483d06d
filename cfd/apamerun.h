#pragma once
// The solver run: the configured panel solver is started on the input file's base
// path and waited for without a time-out.
//
// The solver is our own "panelsolver" from the program folder, unless the
// environment variable KORVANE_SOLVER names another program that keeps the same
// contract: one argument, the base path; it reads "<base>.inp" and writes
// "<base>.res". It is started directly by its absolute path, never through a shell.

#include <QString>

class DesignData;

// The environment variable that names another solver program.
extern const char APAME_SOLVER_VARIABLE[];

// The absolute path of the solver program to run, or an empty text (with the reason
// in *message) when the configured program does not exist or cannot be run.
QString Apame_Solver_Program(QString *message = nullptr);

// Computes the lines' totals for the polar, removes an earlier "<base>.res", runs the
// solver on basePath and waits until it ends. Returns true only when the solver
// started, ended normally with exit code 0 and wrote "<base>.res"; otherwise false
// with the reason in *message (the results must then not be read).
bool Run_Apame(const QString &basePath, DesignData *d, QString *message = nullptr);
