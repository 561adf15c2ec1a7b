# The record of tests/tools/recordargs, written for the stand-ins here: one JSON line per run
# appended to RECORD_ARGS_FILE, {"argv0", "args", "cwd", "fds"}. Started by a stand-in's shell as
#   python3 record.py "$0" "$@"
# "fds" lists where each descriptor of that shell, the tool itself, leads.
import json
import os
import sys

fd_folder = "/proc/%d/fd" % os.getppid()


def leads_to(name):
    try:
        return os.readlink(os.path.join(fd_folder, name))
    except OSError:
        return ""


record = {
    "argv0": sys.argv[1],
    "args": sys.argv[2:],
    "cwd": os.getcwd(),
    "fds": sorted(leads_to(name) for name in os.listdir(fd_folder)),
}
with open(os.environ["RECORD_ARGS_FILE"], "a", encoding="utf-8", errors="surrogateescape") as f:
    f.write(json.dumps(record) + "\n")
