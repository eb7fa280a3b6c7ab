# Opens a DXF with ezdxf and prints its block records and layouts: "record NAME" for each block
# record, "layout NAME BLOCK" for each layout with the name of its block, the entities of model
# space as "model TYPE HANDLE" and of each sheet as "sheet NAME TYPE", then "errors N" of its audit. Exit status 0 when the file opened.
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for r in doc.block_records:
    print("record", r.dxf.name)
for layout in doc.layouts:
    print("layout", layout.name, layout.block_record.dxf.name)
for e in doc.modelspace():
    print("model", e.dxftype(), e.dxf.handle)
for layout in doc.layouts:
    if layout.name != "Model":
        for e in layout:
            print("sheet", layout.name, e.dxftype())
auditor = doc.audit()
for e in auditor.errors:
    print("error:", e.message, file=sys.stderr)
print("errors", len(auditor.errors))
