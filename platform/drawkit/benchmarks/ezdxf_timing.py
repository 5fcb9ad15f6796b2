#!/usr/bin/python3
"""Times ezdxf (an outside DXF library) on one drawing: readfile, then saveas.
Prints "readfile SECONDS" and "saveas SECONDS"."""

import os
import sys
import tempfile
import time

import ezdxf

start = time.perf_counter()
doc = ezdxf.readfile(sys.argv[1])
print(f"readfile {time.perf_counter() - start:.3f}")
with tempfile.TemporaryDirectory() as folder:
    start = time.perf_counter()
    doc.saveas(os.path.join(folder, "copy.dxf"))
    print(f"saveas {time.perf_counter() - start:.3f}")
