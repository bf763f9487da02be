// A page bomb made at test time: form objects nested `dybde` deep, each drawing the next
// `bredde` times, so a file of a few kilobytes asks for bredde^dybde pieces of text.
export function sidebombe(dybde = 9, bredde = 10): Uint8Array {
  const navn = (i: number): string => `/X${i}`;
  const font = 4;
  const første = 5;
  const obj = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << ${navn(dybde)} ${første + dybde} 0 R >> >> /Contents ${første + dybde + 1} 0 R >>`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  for (let i = 0; i <= dybde; i++) {
    const innhold =
      i === 0
        ? 'BT /F1 12 Tf 72 700 Td (Kari Nordmann) Tj ET'
        : Array<string>(bredde)
            .fill(`${navn(i - 1)} Do`)
            .join('\n');
    const ressurser =
      i === 0 ? `<< /Font << /F1 ${font} 0 R >> >>` : `<< /XObject << ${navn(i - 1)} ${første + i - 1} 0 R >> >>`;
    obj.push(
      `<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources ${ressurser} /Length ${innhold.length} >>\nstream\n${innhold}\nendstream`,
    );
  }
  const side = `${navn(dybde)} Do`;
  obj.push(`<< /Length ${side.length} >>\nstream\n${side}\nendstream`);
  let ut = '%PDF-1.4\n';
  const steder: number[] = [];
  obj.forEach((o, i) => {
    steder.push(ut.length);
    ut += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = ut.length;
  ut += `xref\n0 ${obj.length + 1}\n0000000000 65535 f \n${steder.map((s) => `${String(s).padStart(10, '0')} 00000 n \n`).join('')}`;
  ut += `trailer\n<< /Size ${obj.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(ut);
}
