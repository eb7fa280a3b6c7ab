#!/usr/bin/env python3
# Writes the user guide as the HTML page the program's help window shows: headings, paragraphs,
# numbered and bulleted lists, tables, code blocks and the inline marks the guide uses.
# Usage: data/tools/guide_html.py docs/user-guide.md build/bin/Help/user-guide.html
import html
import re
import sys


def inline(text):
    text = html.escape(text, quote=False)
    text = re.sub(r"`([^`]+)`", r"<code>\1</code>", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"<b>\1</b>", text)
    return re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r"\1", text)


def join(parts):
    # Chinese lines join without a space, as they were one line before the wrap.
    text = parts[0]
    for p in parts[1:]:
        text += p if ord(text[-1]) > 127 or ord(p[0]) > 127 else " " + p
    return text


def convert(lines):
    out = []
    para = []
    lists = None  # "ol" or "ul" while a list is open
    code = None
    table = None

    def close():
        nonlocal para, lists, table
        if para:
            out.append("<p>" + inline(join(para)) + "</p>")
            para = []
        if lists:
            out.append("</li></%s>" % lists)
            lists = None
        if table is not None:
            out.append("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">")
            for i, row in enumerate(table):
                if i == 1 and all(re.fullmatch(r":?-+:?", c.strip()) for c in row):
                    continue
                tag = "th" if i == 0 else "td"
                out.append("<tr>" + "".join("<%s>%s</%s>" % (tag, inline(c.strip()), tag) for c in row) + "</tr>")
            out.append("</table>")
            table = None

    for raw in lines:
        line = raw.rstrip("\n")
        if code is not None:
            if line.startswith("```"):
                out.append("<pre>" + html.escape("\n".join(code), quote=False) + "</pre>")
                code = None
            else:
                code.append(line)
            continue
        if line.startswith("```"):
            close()
            code = []
            continue
        heading = re.match(r"(#{1,6}) (.*)", line)
        item = re.match(r"(\d+\.|[-*]) (.*)", line)
        if heading:
            close()
            level = len(heading.group(1))
            out.append("<h%d>%s</h%d>" % (level, inline(heading.group(2)), level))
        elif line.startswith("|"):
            if para or lists:
                close()
            table = table or []
            table.append(line.strip().strip("|").split("|"))
        elif item:
            kind = "ol" if item.group(1)[0].isdigit() else "ul"
            if para or table is not None or (lists and lists != kind):
                close()
            out.append("<%s><li>" % kind if not lists else "</li><li>")
            lists = kind
            out.append(inline(item.group(2)))
        elif not line.strip():
            close()
        elif lists and line.startswith(" "):
            out.append(inline(line.strip()))
        else:
            if table is not None or lists:
                close()
            para.append(line.strip())
    close()
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.readlines()
    title = next((l[2:].strip() for l in lines if l.startswith("# ")), "用户指南")
    body = "\n".join(convert(lines))
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>%s</title></head><body>\n%s\n</body></html>\n"
                % (html.escape(title), body))


if __name__ == "__main__":
    main()
