"""The command line both workbook scripts beside the command-line tests take (full_grid.py,
keep_features.py): `make SOURCE TARGET` writes a workbook, `check FILE [FLAGS]` prints one
"missing: ..." line for each thing a file lacks and exits 1 when there is any."""
import sys


def report(missing):
    """Prints what is missing; the exit code for it."""
    for m in missing:
        print("missing: " + m)
    return 1 if missing else 0


def main(make, check):
    """Runs `make(source, target)` or `check(path, flags)` as the arguments say."""
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
        sys.exit(0)
    sys.exit(check(sys.argv[2], sys.argv[3:]))
