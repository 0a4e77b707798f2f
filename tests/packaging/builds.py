"""Configuring and building a tree of the game in a directory of the test's own."""

import os
import subprocess

CMAKE = os.environ.get("BREVANT_CMAKE", "cmake")
SOURCE_DIR = os.environ.get("BREVANT_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BUILD_TIMEOUT = 540


def build(source, build_dir, options, targets=(), jobs=None, env=None):
    """Configures source in build_dir with options and builds targets (all when none);
    returns the output; raises RuntimeError with it when a step fails."""
    jobs = jobs or os.cpu_count() or 2
    run_env = dict(os.environ, **(env or {}))
    output = ""
    steps = [[CMAKE, "-S", source, "-B", build_dir, *options],
             [CMAKE, "--build", build_dir, "--parallel", str(jobs)] + (["--target", *targets] if targets else [])]
    for step in steps:
        run = subprocess.run(step, capture_output=True, text=True, env=run_env, timeout=BUILD_TIMEOUT)
        output += run.stdout + run.stderr
        if run.returncode != 0:
            raise RuntimeError(" ".join(step) + " failed:\n" + output)
    return output
