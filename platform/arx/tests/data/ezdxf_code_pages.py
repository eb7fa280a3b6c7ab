# Drawings of the 2000 format that name no code page, their texts in the bytes of one, as some
# programs write them; and the texts ezdxf reads of a drawing.
#   write CASE FILE [CODEPAGE]: ezdxf's drawing of the texts of CASE (cp1252, cp1250, cp1251,
#       cp1253, gbk, cp932, cp949, cp950, utf-8, and words: Western words whose bytes are also
#       valid GBK), the texts put in their encoding's
#       bytes and $DWGCODEPAGE taken out, or naming CODEPAGE (UNDEFINED).
#   texts FILE: the texts of model space, one a line (\U+XXXX read as its character).
import re
import sys

import ezdxf

TEXTS = {"cp1252": ["ABCÄÜÖ", "77°"], "gbk": ["立柱计算书", "横梁"], "utf-8": ["ABCÄÜÖ 77°", "立柱"],
         "words": ["Fläche für Glas", "Rahmenhöhe 2,5 m"],
         "cp1251": ["Стойка фасада", "Ригель 2,5 м"], "cp1250": ["Příčka výška", "Sklo tloušťka 8 mm"],
         "cp932": ["方立の計算書", "ガラス 厚さ 8"], "cp1253": ["Υαλοπίνακας 8 mm"],
         "cp949": ["유리 두께는 8 mm 이다"], "cp950": ["立柱計算書", "橫樑"]}
ENCODING = {"words": "cp1252"}

if __name__ == "__main__":
    if sys.argv[1] == "write":
        case, path = sys.argv[2], sys.argv[3]
        encoding = ENCODING.get(case, case)
        named = sys.argv[4] if len(sys.argv) > 4 else None
        doc = ezdxf.new("R2000")
        for i, t in enumerate(TEXTS[case]):
            doc.modelspace().add_text(t, dxfattribs={"height": 2}).set_placement((0, i * 5))
        doc.saveas(path)
        with open(path, "rb") as f:
            data = f.read().decode("cp1252")
        data = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), data)
        data = re.sub(r"  9\n\$DWGCODEPAGE\n  3\n[^\n]*\n",
                      "" if named is None else "  9\n$DWGCODEPAGE\n  3\n%s\n" % named, data)
        with open(path, "wb") as f:
            f.write(data.encode(encoding))
    else:
        # A character its code page lacks is written \U+XXXX, as CAD reads it.
        for t in ezdxf.readfile(sys.argv[2]).modelspace().query("TEXT"):
            print(re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), t.dxf.text))
