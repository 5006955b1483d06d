#!/usr/bin/env python3
"""Prints the text of a PDF written by Qt's PDF engine, one shown string per line.

Reads every object, inflates Flate streams, maps each font's glyph codes through its
ToUnicode CMap and decodes the hex strings of the Tj and TJ operators of the page
content streams. Independent of Qt: only the PDF file is read.
usage: pdf_text.py file.pdf
"""
import re
import sys
import unicodedata
import zlib

data = open(sys.argv[1], 'rb').read()
objects = {}
for m in re.finditer(rb'(\d+) 0 obj(.*?)endobj', data, re.S):
    objects[int(m.group(1))] = m.group(2)


def stream_of(body):
    m = re.search(rb'stream\r?\n(.*?)\r?\nendstream', body, re.S)
    if not m:
        return b''
    raw = m.group(1)
    if b'/FlateDecode' in body.split(b'stream')[0]:
        try:
            return zlib.decompress(raw)
        except zlib.error:
            return zlib.decompressobj().decompress(raw)
    return raw


def cmap_of(text):
    table = {}
    for block in re.findall(rb'beginbfchar(.*?)endbfchar', text, re.S):
        for src, dst in re.findall(rb'<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>', block):
            table[int(src, 16)] = bytes.fromhex(dst.decode()).decode('utf-16-be')
    for block in re.findall(rb'beginbfrange(.*?)endbfrange', text, re.S):
        # <first> <last> <start> or <first> <last> [<dst> <dst> ...]
        for a, b, dst, array in re.findall(
                rb'<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(?:<([0-9A-Fa-f]+)>|\[([^\]]*)\])', block):
            first, last = int(a, 16), int(b, 16)
            if array:
                items = re.findall(rb'<([0-9A-Fa-f]+)>', array)
                for k, item in enumerate(items[:last - first + 1]):
                    table[first + k] = bytes.fromhex(item.decode()).decode('utf-16-be')
            else:
                for k in range(first, last + 1):
                    table[k] = chr(int(dst, 16) + k - first)
    return table


# Font resource name -> CMap, through the page resources' /Font dictionaries.
fonts = {}
for num, body in objects.items():
    m = re.search(rb'/ToUnicode\s+(\d+) 0 R', body)
    if m and int(m.group(1)) in objects:
        fonts[num] = cmap_of(stream_of(objects[int(m.group(1))]))
names = {}
for body in objects.values():
    for fm in re.finditer(rb'/Font\s*<<(.*?)>>', body, re.S):
        for name, ref in re.findall(rb'/(\w+)\s+(\d+) 0 R', fm.group(1)):
            names[name] = fonts.get(int(ref), {})

lines = []
for body in objects.values():
    if b'stream' not in body or b'/ToUnicode' in body:
        continue
    content = stream_of(body)
    if b'Tf' not in content:
        continue
    current = {}
    text = ''
    for tok in re.finditer(rb'\bBT\b|/(\w+)\s+[-\d.]+\s+Tf|\[(.*?)\]\s*TJ|<([0-9A-Fa-f]*)>\s*Tj', content, re.S):
        if tok.group(0) == b'BT':
            if text:
                lines.append(text)
            text = ''
            continue
        if tok.group(1):
            current = names.get(tok.group(1), {})
            continue
        hexes = re.findall(rb'<([0-9A-Fa-f]*)>', tok.group(2)) if tok.group(2) is not None else [tok.group(3)]
        for h in hexes:
            h = h.decode()
            for i in range(0, len(h), 4):
                text += current.get(int(h[i:i + 4], 16), '?')
    if text:
        lines.append(text)
# Ligatures ("fi" drawn as one glyph) are written out as their letters.
print(unicodedata.normalize('NFKC', '\n'.join(lines)))
