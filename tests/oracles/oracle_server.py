# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs oracle scripts one after another in one interpreter, so that a test
program with many checks pays for starting Python and importing numpy and
scipy once. One request per line on stdin, a JSON list: the script's path
and its arguments. One answer per line on stdout, a JSON object with the
script's exit code and what it printed. Each script runs as its own
__main__, with its own argv, warnings and numpy error state; stdin at its
end ends the server."""
import contextlib
import io
import json
import os
import runpy
import sys
import traceback
import warnings

import numpy as np

# The answers keep their own descriptor: whatever a script's own child
# processes write to the inherited stdout goes nowhere instead of into them.
answers = os.fdopen(os.dup(1), "w")
os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
for line in sys.stdin:
    request = json.loads(line)
    out, err = io.StringIO(), io.StringIO()
    code = 0
    saved_argv, saved_path, saved_cwd = sys.argv, list(sys.path), os.getcwd()
    saved_np = np.geterr()
    sys.argv = list(request)
    sys.path.insert(0, os.path.dirname(os.path.abspath(request[0])))
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err), warnings.catch_warnings():
            runpy.run_path(request[0], run_name="__main__")
    except SystemExit as end:
        if end.code is None:
            code = 0
        elif isinstance(end.code, int):
            code = end.code
        else:
            err.write("%s\n" % end.code)
            code = 1
    except BaseException:  # noqa: B902 - a script's failure is its answer
        err.write(traceback.format_exc())
        code = 1
    finally:
        sys.argv, sys.path[:] = saved_argv, saved_path
        os.chdir(saved_cwd)
        np.seterr(**saved_np)
    answers.write(json.dumps({"code": code, "out": out.getvalue(), "err": err.getvalue()}) + "\n")
    answers.flush()
