# Opens a DXF with ezdxf and prints its page setups where CAD programs keep them: each layout in
# tab order with the block it shows and its page setup, each named page setup of
# ACAD_PLOTSETTINGS, then "errors N" of ezdxf's audit.
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()


def setup(d):
    return "%s|%s|%s|%g x %g|margins %g %g %g %g|window %g,%g %g,%g|flags %d|units %d|rotation %d|type %d|scale %d" % (
        d.page_setup_name, d.plot_configuration_file, d.paper_size, d.paper_width, d.paper_height,
        d.left_margin, d.bottom_margin, d.right_margin, d.top_margin,
        d.plot_window_x1, d.plot_window_y1, d.plot_window_x2, d.plot_window_y2,
        d.plot_layout_flags, d.plot_paper_units, d.plot_rotation, d.plot_type, d.standard_scale_type)


for name in doc.layout_names_in_taborder():
    d = doc.layouts.get(name).dxf_layout.dxf
    block = doc.entitydb[d.block_record_handle]
    print("layout", name, d.taborder, block.dxf.name, d.current_style_sheet, setup(d))
named = doc.rootdict.get("ACAD_PLOTSETTINGS")
if named is not None:
    for key, ps in named.items():
        print("plotsettings", key, ps.dxftype(), ps.dxf.current_style_sheet, setup(ps.dxf))
print("modelspace", len(doc.modelspace()))
for e in auditor.errors:
    print("error:", e.message, file=sys.stderr)
print("errors", len(auditor.errors))
