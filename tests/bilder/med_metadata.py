"""Copies a JPEG with an EXIF block (author, GPS position) and an XMP packet (creator) put in
after its start marker, as a phone or a scanner leaves them."""
import struct
import sys


def ifd(oppføringer: list[tuple[int, int, int, bytes]], start: int, neste: int = 0) -> bytes:
    # Values longer than four bytes follow the directory itself.
    hode = struct.pack("<H", len(oppføringer))
    data = b""
    dataplass = start + 2 + 12 * len(oppføringer) + 4
    for tagg, typ, antall, verdi in oppføringer:
        if len(verdi) <= 4:
            hode += struct.pack("<HHI", tagg, typ, antall) + verdi.ljust(4, b"\0")
        else:
            hode += struct.pack("<HHII", tagg, typ, antall, dataplass + len(data))
            data += verdi
    return hode + struct.pack("<I", neste) + data


def exif() -> bytes:
    forfatter = b"Kari Nordmann\0"
    # IFD0 at 8: Artist and the GPS pointer; the GPS IFD after it.
    ifd0_lengde = 2 + 12 * 2 + 4 + len(forfatter)
    gps_start = 8 + ifd0_lengde
    ifd0 = ifd([(0x013B, 2, len(forfatter), forfatter), (0x8825, 4, 1, struct.pack("<I", gps_start))], 8)
    bredde = struct.pack("<IIIIII", 59, 1, 54, 1, 0, 1)
    gps = ifd([(0x0001, 2, 2, b"N\0"), (0x0002, 5, 3, bredde)], gps_start)
    return b"Exif\0\0" + b"II*\0" + struct.pack("<I", 8) + ifd0 + gps


def xmp() -> bytes:
    pakke = (
        '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
        '<rdf:Description xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Kari Nordmann</dc:creator>'
        "</rdf:Description></rdf:RDF></x:xmpmeta>"
    ).encode()
    return b"http://ns.adobe.com/xap/1.0/\0" + pakke


def segment(innhold: bytes) -> bytes:
    return b"\xff\xe1" + struct.pack(">H", len(innhold) + 2) + innhold


def main() -> None:
    kilde, mål = sys.argv[1], sys.argv[2]
    jpeg = open(kilde, "rb").read()
    if jpeg[:2] != b"\xff\xd8":
        raise SystemExit("not a JPEG")
    open(mål, "wb").write(jpeg[:2] + segment(exif()) + segment(xmp()) + jpeg[2:])


if __name__ == "__main__":
    main()
