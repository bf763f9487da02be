// The stored PNG of a page picture, with zlib alone: the picture service and the PDF drawing
// process both write it.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/syn.h"

namespace nivra::plattform::syn {

std::string png_uten_komprimering(const unsigned char* bgrx, int bredde, int hoyde, size_t rad) {
  if (bredde <= 0 || hoyde <= 0) return {};
  const size_t linje = 1 + 3 * static_cast<size_t>(bredde);
  const size_t rå = linje * static_cast<size_t>(hoyde);
  // zlib at level 0 frames the rows as stored blocks and copies them straight to the output.
  z_stream z{};
  if (deflateInit(&z, Z_NO_COMPRESSION) != Z_OK) return {};
  const size_t grense = deflateBound(&z, static_cast<uLong>(rå));
  std::string ut;
  ut.resize(8 + 25 + 12 + grense + 12);
  char* q = ut.data();
  auto be32 = [&](uint32_t v) {
    for (int k = 3; k >= 0; k--) *q++ = static_cast<char>((v >> (8 * k)) & 0xff);
  };
  auto crc = [&](const char* fra) { be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(fra), static_cast<uInt>(q - fra)))); };
  std::memcpy(q, "\x89PNG\r\n\x1a\n", 8);
  q += 8;
  be32(13);
  const char* fra = q;
  std::memcpy(q, "IHDR", 4);
  q += 4;
  be32(static_cast<uint32_t>(bredde));
  be32(static_cast<uint32_t>(hoyde));
  std::memcpy(q, "\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filters, no interlace
  q += 5;
  crc(fra);
  // One data chunk over the rows, each a filter byte (none) and the pixels' red, green and
  // blue; its length is known once the stream is written.
  char* lengde = q;
  q += 4;
  fra = q;
  std::memcpy(q, "IDAT", 4);
  q += 4;
  z.next_out = reinterpret_cast<Bytef*>(q);
  z.avail_out = static_cast<uInt>(grense);
  std::vector<unsigned char> rad_ut(linje);
  int svar = Z_OK;
  for (int y = 0; y < hoyde && svar == Z_OK; y++) {
    const unsigned char* p = bgrx + static_cast<size_t>(y) * rad;
    unsigned char* r = rad_ut.data();
    *r++ = 0;
    for (int x = 0; x < bredde; x++, p += 4) {
      *r++ = p[2];
      *r++ = p[1];
      *r++ = p[0];
    }
    z.next_in = rad_ut.data();
    z.avail_in = static_cast<uInt>(linje);
    svar = deflate(&z, y + 1 == hoyde ? Z_FINISH : Z_NO_FLUSH);
  }
  const size_t skrevet = z.total_out;
  deflateEnd(&z);
  if (svar != Z_STREAM_END) return {};
  q += skrevet;
  char* slutt = q;
  q = lengde;
  be32(static_cast<uint32_t>(skrevet));
  q = slutt;
  crc(fra);
  be32(0);
  fra = q;
  std::memcpy(q, "IEND", 4);
  q += 4;
  crc(fra);
  ut.resize(static_cast<size_t>(q - ut.data()));
  return ut;
}

}  // namespace nivra::plattform::syn
