#!/usr/bin/env python3
"""Independent reader of an airfoil table: prints its point rows as read by
numpy's loadtxt (the path line skipped), one "x y" per line with full precision."""
import sys
import numpy as np

rows = np.loadtxt(sys.argv[1], skiprows=1, ndmin=2)
for x, y in rows:
    print(repr(float(x)), repr(float(y)))
