# Opens a DXF with ezdxf, audits it and prints what it holds: one line per entity kind with its
# count, then "errors N" and "fixes N". Exit status 0 when the file opened.
import sys
import ezdxf
from collections import Counter

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
kinds = Counter(e.dxftype() for e in doc.modelspace())
for name, n in sorted(kinds.items()):
    print(name, n)
for e in auditor.errors:
    print("error:", e.message, file=sys.stderr)
print("errors", len(auditor.errors))
print("fixes", len(auditor.fixes))
