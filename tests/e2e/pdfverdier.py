#!/usr/bin/env python3
"""Fails when a value stands anywhere in a PDF's bytes: in its plain objects (metadata,
strings, names) or inside any stream that inflates. Usage: pdfverdier.py FILE VALUE..."""
import re
import sys
import zlib

data = open(sys.argv[1], 'rb').read()
deler = [data]
for m in re.finditer(rb'stream\r?\n', data):
    try:
        deler.append(zlib.decompressobj().decompress(data[m.end():]))
    except zlib.error:
        pass
for v in sys.argv[2:]:
    former = {v.encode(), v.encode('utf-16-be'), v.encode('latin-1', 'ignore'), v.encode().hex().encode(), v.encode('utf-16-be').hex().upper().encode()}
    for d in deler:
        for f in former:
            if f and (f in d or f.lower() in d.lower()):
                sys.exit(f'{sys.argv[1]}: «{v}» står i PDF-en')
