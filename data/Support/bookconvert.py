#!/usr/bin/python3
# Converts a calculation book (RTF) into a Word document through LibreOffice, headless, with its
# tables of contents and fields brought up to date first: a plain "soffice --convert-to" keeps
# the placeholder text the RTF carries in place of the contents.
#
#   bookconvert.py SOFFICE SOURCE TARGET PROFILE_FOLDER
#
# The target's format follows its extension (.docx Word 2007, .doc Word 97, .rtf RTF). The
# LibreOffice instance is private to this run (its own profile folder and pipe), so a
# LibreOffice the user has open is neither needed nor touched. Exit codes: 0 done, 2 wrong
# arguments, 3 python3-uno missing, 4 LibreOffice did not answer, 5 the conversion failed.
import os
import subprocess
import sys
import time

FILTERS = {".docx": "MS Word 2007 XML", ".doc": "MS Word 97", ".rtf": "Rich Text Format"}


def ask_word_to_update_fields(docx):
    """Marks a Word 2007 document's fields as needing an update, so that Word lays the document out
    with its own fonts and then fills the contents' page numbers. The numbers LibreOffice writes
    come from its layout, which runs on substitute fonts where the book's SimSun, SimHei and KaiTi
    are missing: taller lines, more pages, contents entries a page or more beyond their headings
    as Word shows them."""
    import re
    import zipfile
    with zipfile.ZipFile(docx) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    out = []
    for info, data in parts:
        if info.filename == "word/settings.xml":
            text = data.decode("utf-8")
            if "<w:updateFields" not in text:
                mark = '<w:updateFields w:val="true"/>'
                # Its place in the settings' sequence: before the compatibility settings and what
                # follows them, or last.
                at = re.search(r"<w:(hdrShapeDefaults|footnotePr|endnotePr|compat|docVars|rsids|m:mathPr|"
                               r"attachedSchema|themeFontLang|clrSchemeMapping|doNotIncludeSubdocsInStats|"
                               r"doNotAutoCompressPictures|forceUpgrade|captions|readModeInkLockDown|"
                               r"smartTagType|schemaLibrary|shapeDefaults|doNotEmbedSmartTags|"
                               r"decimalSymbol|listSeparator)[ />]", text)
                pos = at.start() if at else text.rindex("</w:settings>")
                text = text[:pos] + mark + text[pos:]
            data = text.encode("utf-8")
        out.append((info, data))
    temporary = docx + ".part"
    with zipfile.ZipFile(temporary, "w") as z:
        for info, data in out:
            z.writestr(info, data, compress_type=info.compress_type)
    os.replace(temporary, docx)


def main(argv):
    if len(argv) != 5:
        print("usage: bookconvert.py SOFFICE SOURCE TARGET PROFILE_FOLDER", file=sys.stderr)
        return 2
    soffice, source, target, profile = argv[1:5]
    filt = FILTERS.get(os.path.splitext(target)[1].lower())
    if not filt:
        print("unknown target type: " + target, file=sys.stderr)
        return 2
    try:
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
    except ImportError:
        print("python3-uno is not installed", file=sys.stderr)
        return 3

    def prop(name, value):
        p = PropertyValue()
        p.Name = name
        p.Value = value
        return p

    pipe = "lumora_book_%d" % os.getpid()
    office = subprocess.Popen(
        [soffice, "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.abspath(profile)), "--headless",
         "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
         "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        deadline = time.monotonic() + 180
        while context is None and time.monotonic() < deadline and office.poll() is None:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            except NoConnectException:
                time.sleep(0.2)
        if context is None:
            print("LibreOffice did not start", file=sys.stderr)
            return 4
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        try:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
                                               (prop("Hidden", True),))
            if doc is None:
                raise RuntimeError("cannot open " + source)
            # Page numbers first, so that the contents list the pages the headings land on.
            doc.getTextFields().refresh()
            indexes = doc.getDocumentIndexes()
            for i in range(indexes.getCount()):
                indexes.getByIndex(i).update()
            doc.getTextFields().refresh()
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)), (prop("FilterName", filt),))
            doc.close(True)
            if filt == FILTERS[".docx"]:
                ask_word_to_update_fields(target)
        except Exception as e:  # UNO raises its own exception types
            print("conversion failed: %s" % e, file=sys.stderr)
            return 5
        finally:
            try:
                desktop.terminate()
            except Exception:
                pass
    finally:
        try:
            office.wait(60)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
