"""Wraps one JPEG as the only content of a one-page PDF (a scan without a text layer)."""
import struct
import sys


def mål(jpeg: bytes) -> tuple[int, int, int]:
    i = 2
    while i + 9 < len(jpeg):
        if jpeg[i] != 0xFF:
            i += 1
            continue
        m = jpeg[i + 1]
        if 0xC0 <= m <= 0xCF and m not in (0xC4, 0xC8, 0xCC):
            h, w = struct.unpack(">HH", jpeg[i + 5 : i + 9])
            # The number of components: a grey scan has one, and its colour space must say so.
            return w, h, jpeg[i + 9]
        i += 2 + struct.unpack(">H", jpeg[i + 2 : i + 4])[0]
    raise SystemExit("no frame in the JPEG")


def main() -> None:
    jpeg = open(sys.argv[1], "rb").read()
    w, h, komponenter = mål(jpeg)
    farger = "/DeviceGray" if komponenter == 1 else "/DeviceRGB"
    pw, ph = w * 72 / 200, h * 72 / 200
    innhold = f"q {pw:.2f} 0 0 {ph:.2f} 0 0 cm /Im0 Do Q".encode()
    objekter = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {pw:.2f} {ph:.2f}] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>".encode(),
        f"<< /Type /XObject /Subtype /Image /Width {w} /Height {h} /ColorSpace {farger} /BitsPerComponent 8 /Filter /DCTDecode /Length {len(jpeg)} >>\nstream\n".encode() + jpeg + b"\nendstream",
        f"<< /Length {len(innhold)} >>\nstream\n".encode() + innhold + b"\nendstream",
    ]
    ut = bytearray(b"%PDF-1.4\n")
    steder = []
    for n, o in enumerate(objekter, 1):
        steder.append(len(ut))
        ut += f"{n} 0 obj\n".encode() + o + b"\nendobj\n"
    xref = len(ut)
    ut += f"xref\n0 {len(objekter) + 1}\n0000000000 65535 f \n".encode()
    for s in steder:
        ut += f"{s:010d} 00000 n \n".encode()
    ut += f"trailer\n<< /Size {len(objekter) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    open(sys.argv[2], "wb").write(ut)


main()
