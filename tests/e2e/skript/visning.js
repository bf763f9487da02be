// Each document of the folder is opened on the desk and every mark is held against the word
// it covers in the rendered layer: on a PDF page against the page service's own character
// boxes (what the picture shows), in Word, sheets and slides against the box of the element
// the renderer drew the word in (run, cell, shape) and the page, sheet or slide around it.
// A picture of each view lands beside the other screenshots.
// @MAPPE@ is the folder, @BILDE@ the path and name prefix of the pictures.
await montert();
await godtaVilkårene();
const svar = { bilder: [], dokumenter: {} };
svar.toast = (await slippMappe('@MAPPE@'))?.textContent.replace('×', '') ?? null;
const fil = (navn) => [...document.querySelectorAll('.file')].find((f) => f.querySelector('.fn').textContent === navn);
const vis = async (navn) => {
  fil(navn)?.click();
  return !!(await vent(() => document.querySelector('#dn')?.textContent === navn && document.querySelector('#scroller .doc')));
};
const boks = (r) => ({ l: r.left, t: r.top, r: r.right, b: r.bottom });
const union = (rs) => rs.reduce((u, r) => ({ l: Math.min(u.l, r.l), t: Math.min(u.t, r.t), r: Math.max(u.r, r.r), b: Math.max(u.b, r.b) }));
const areal = (a) => Math.max(0, a.r - a.l) * Math.max(0, a.b - a.t);
const snitt = (a, b) => areal({ l: Math.max(a.l, b.l), t: Math.max(a.t, b.t), r: Math.min(a.r, b.r), b: Math.min(a.b, b.b) });
// Whether box a lies inside box b, give or take `luft` pixels.
const innenfor = (a, b, luft = 2) => a.l >= b.l - luft && a.t >= b.t - luft && a.r <= b.r + luft && a.b <= b.b + luft;
const rund = (a) => [a.l, a.t, a.r, a.b].map((v) => Math.round(v));
// The marks of the view, one per place: its word spans in order and their boxes.
const merker = () => {
  const per = new Map();
  for (const el of document.querySelectorAll('#scroller .doc .m.w')) {
    if (!per.has(el.dataset.o)) per.set(el.dataset.o, []);
    per.get(el.dataset.o).push(el);
  }
  return [...per.values()];
};
const normal = (t) => t.replace(/\s+/g, ' ').trim();

// PDF: the characters the page service drew, per page, in page points.
const tegnPerSide = new Map();
const pdfTegn = async (sti, side) => {
  if (!tegnPerSide.has(side)) {
    const r = await kall('pdf_side', { path: sti, side: side - 1, skala: 1, merknader: true });
    tegnPerSide.set(side, r.ok ?? null);
  }
  return tegnPerSide.get(side);
};
// The best covering run of the page's characters for a word: the occurrence of its text
// nearest the mark, as a box on screen.
const tegnboks = (side, ord, sideEl) => {
  const r = sideEl.getBoundingClientRect();
  const e = r.width / side.bredde;
  const tekst = side.tegn.map((c) => c.t).join('');
  let best = null;
  for (let i = tekst.indexOf(ord.t); i >= 0; i = tekst.indexOf(ord.t, i + 1)) {
    const c = side.tegn.slice(i, i + ord.t.length);
    const b = union(c.map((k) => ({ l: r.left + k.x0 * e, t: r.top + k.y0 * e, r: r.left + k.x1 * e, b: r.top + k.y1 * e })));
    const d = Math.hypot((b.l + b.r - ord.b.l - ord.b.r) / 2, (b.t + b.b - ord.b.t - ord.b.b) / 2);
    if (!best || d < best.d) best = { b, d };
  }
  return best?.b ?? null;
};

const sjekk = async (navn, art) => {
  const ut = { vist: await vis(navn), art: null, merker: 0, avvik: [] };
  svar.dokumenter[navn] = ut;
  if (!ut.vist) return;
  ut.art = document.querySelector('#scroller .doc')?.dataset.kind ?? null;
  await vent(() => document.querySelector('#scroller .doc .m'), 10000);
  if (art === 'pdf') await vent(() => [...document.querySelectorAll('#scroller .pdf-bilde')].every((i) => i.complete && i.naturalWidth > 0), 15000);
  await document.fonts.ready;
  await pause(400);
  const dele = [...document.querySelectorAll('#scroller .xl-fane')];
  // A workbook shows one sheet at a time: each is checked while it is the one shown.
  for (let ark = 0; ark < Math.max(1, dele.length); ark++) {
    if (dele.length) {
      dele[ark].click();
      await pause(300);
    }
    for (const m of merker()) {
      const ord = m.map((el) => ({ el, t: el.textContent, b: boks(el.getBoundingClientRect()) }));
      // On a sheet not shown now, or in a closed part of the strip: not on screen, nothing to hold.
      if (ord.every((o) => o.b.r - o.b.l <= 0) || m[0].closest('details:not([open])')) continue;
      ut.merker++;
      const tekst = normal(m.map((el) => el.textContent).join(' '));
      // Where a word stands, for the report: its nearest classed ancestors.
      const sted = (el) => {
        const ut = [];
        for (let p = el.parentElement; p && ut.length < 4 && !p.matches('.doc'); p = p.parentElement) if (p.classList[0]) ut.push(p.tagName.toLowerCase() + '.' + p.classList[0]);
        return ut.join(' < ');
      };
      const feil = (hva, ...ekstra) =>
        ut.avvik.length < 20 && ut.avvik.push(`${tekst}: ${hva} ${ekstra.map((x) => JSON.stringify(x)).join(' ')} i ${sted(m[0])}`);
      for (const o of ord) {
        if (o.b.r - o.b.l < 1 || o.b.b - o.b.t < 1) {
          feil('ordet har ingen flate', o.t);
          continue;
        }
        const s = getComputedStyle(o.el);
        if (s.visibility === 'hidden' || s.display === 'none') feil('ordet er skjult', o.t);
        const ocr = o.el.closest('.pdf-ocr');
        if (ocr) {
          // A recognised line: the mark stands on its own line's piece of the layer, on the page.
          const linje = boks(o.el.closest('.pdf-ocr > span')?.getBoundingClientRect() ?? ocr.getBoundingClientRect());
          const side = boks(o.el.closest('.pdf-side').getBoundingClientRect());
          if (!innenfor(o.b, side)) feil('ordet går utenfor siden', o.t, rund(o.b), rund(side));
          if (snitt(o.b, linje) < 0.6 * areal(o.b)) feil('ordet står utenfor sin gjenkjente linje', o.t, rund(o.b), rund(linje));
        } else if (art === 'pdf') {
          const sideEl = o.el.closest('.pdf-side');
          const side = sideEl && (await pdfTegn('@MAPPE@/' + navn, Number(sideEl.dataset.side)));
          const ref = side && tegnboks(side, o, sideEl);
          if (!ref) {
            feil('ordet står ikke på siden', o.t);
            continue;
          }
          // How far the mark's left and right edges stand from the drawn word's, in characters.
          const tegnbredde = (ref.r - ref.l) / Math.max(1, o.t.length);
          ut.pdfKanter = ut.pdfKanter ?? [];
          ut.pdfKanter.push([(o.b.l - ref.l) / tegnbredde, (o.b.r - ref.r) / tegnbredde]);
          // The mark covers the drawn word: most of each box lies in the other, vertically too.
          const felles = snitt(o.b, ref);
          if (felles < 0.6 * areal(ref) || felles < 0.35 * areal(o.b)) feil('bommer på ordet', o.t, rund(o.b), rund(ref));
        } else {
          // Text the document does not show on its pages stands in the side strip.
          const ramme = o.el.closest('.stripe') ??
            (art === 'word' ? o.el.closest('section.docx, .vis-word-kropp section') :
            art === 'xlsx' ? o.el.closest('td') :
            art === 'pptx' ? o.el.closest('.pptx-lysbilde') : o.el.closest('.doc'));
          if (!ramme) {
            feil('ordet står utenfor side, celle eller lysbilde', o.t);
            continue;
          }
          const rb = boks(ramme.getBoundingClientRect());
          // Text that flows over empty cells to its right leaves its cell on that side only.
          const mål = art === 'xlsx' && !o.el.closest('.stripe') ? { ...rb, r: Infinity } : rb;
          if (!innenfor(o.b, mål)) feil('ordet går utenfor', o.t, rund(o.b), rund(rb));
          // The word's own piece of the rendered layer (run, paragraph or shape) holds it.
          const eier = o.el.parentElement;
          const deler = [...eier.getClientRects()].map(boks);
          // A mark may pad the word by a pixel or two; what counts is that it stands on the piece's line.
          const påLinjen = (d) => Math.min(d.r, o.b.r) - Math.max(d.l, o.b.l) >= 0.9 * (o.b.r - o.b.l) && d.t <= (o.b.t + o.b.b) / 2 && (o.b.t + o.b.b) / 2 <= d.b;
          if (!deler.some(påLinjen)) feil('ordet står utenfor sitt tekststykke', o.t, rund(o.b), eier.tagName, eier.getAttribute('style'), deler.map(rund));
          if (art === 'pptx') {
            const form = o.el.closest('.pptx-form');
            if (form && !innenfor(o.b, boks(form.getBoundingClientRect()), 4)) feil('ordet går utenfor formen', o.t);
          }
        }
      }
    }
    // The picture shows the first mark on screen, in the middle of the view.
    [...document.querySelectorAll('#scroller .doc .m.w')].find((el) => el.getBoundingClientRect().width > 0 && !el.closest('.stripe'))?.scrollIntoView({ block: 'center', inline: 'nearest' });
    await pause(200);
    // Only the view scrolls: the window's frame around it (the top bar, the file list, the
    // panel) stays where it is whatever the view brings into sight.
    for (let p = document.querySelector('#scroller')?.parentElement; p; p = p.parentElement)
      if (p.scrollTop || p.scrollLeft) ut.avvik.push(`vinduet rullet: ${p.tagName.toLowerCase()}.${p.classList[0] ?? ''} ${p.scrollTop},${p.scrollLeft}`);
    if (dele.length) await sidebildeTil(svar, `visning-${navn.replace(/\W+/g, '-')}-ark${ark + 1}`);
  }
  if (!dele.length) await sidebildeTil(svar, `visning-${navn.replace(/\W+/g, '-')}`);
  // The side strip too, where the view has one.
  const stripe = document.querySelector('#scroller .doc > .stripe');
  if (stripe) {
    stripe.scrollIntoView({ block: 'start' });
    await sidebildeTil(svar, `visning-${navn.replace(/\W+/g, '-')}-stripe`);
  }
  if (art === 'pdf' && !document.querySelector('#scroller .pdf-ocr')) {
    // The copy view: the copy's boxes cover every hidden word as the page draws it, with the
    // label in the first box of a place, and the text layer keeps its words where they were.
    // Word boxes from their page's corner: the page itself may move over when the code list is added.
    const påSiden = () =>
      merker().flat().map((el) => {
        const b = boks(el.getBoundingClientRect());
        const s = el.closest('.pdf-side')?.getBoundingClientRect() ?? { left: 0, top: 0 };
        return { l: b.l - s.left, r: b.r - s.left };
      });
    const før = påSiden();
    const sideFør = document.querySelector('#scroller .pdf-side')?.getBoundingClientRect().left ?? 0;
    document.querySelector('#copyBtn').click();
    await vent(() => document.querySelector('#scroller .pdf-kopiboks'), 5000);
    await pause(300);
    const bokser = [...document.querySelectorAll('#scroller .pdf-kopiboks')].map((b) => ({ el: b, b: boks(b.getBoundingClientRect()) }));
    ut.kopi = { bokser: bokser.length, utenfor: [], flyttet: 0, lapper: [], tok: [] };
    const etter = påSiden();
    ut.kopi.sideFlyttet = Math.round((document.querySelector('#scroller .pdf-side')?.getBoundingClientRect().left ?? 0) - sideFør);
    ut.kopi.flyttet = før.filter((b, i) => !etter[i] || Math.abs(b.l - etter[i].l) > 1 || Math.abs(b.r - etter[i].r) > 1).length;
    for (const m of merker()) {
      if (m[0].classList.contains('behold')) continue;
      const tok = m.find((el) => el.dataset.tok)?.dataset.tok;
      if (tok) ut.kopi.tok.push(tok);
      for (const el of m) {
        const sideEl = el.closest('.pdf-side');
        const r = boks(el.getBoundingClientRect());
        if (!sideEl || r.r - r.l <= 0) continue;
        const side = await pdfTegn('@MAPPE@/' + navn, Number(sideEl.dataset.side));
        const ref = side && tegnboks(side, { t: el.textContent, b: r }, sideEl);
        if (ref && !bokser.some((x) => innenfor(ref, x.b, 1))) ut.kopi.utenfor.push([el.textContent, rund(ref)]);
      }
    }
    ut.kopi.lapper = bokser.map((x) => x.el.textContent).filter(Boolean);
    await sidebildeTil(svar, `visning-${navn.replace(/\W+/g, '-')}-kopi`);
    document.querySelector('#copyBtn').click();
    await vent(() => !document.querySelector('#scroller .pdf-kopiboks'), 5000);
  }
  ut.ocrLinjer = document.querySelectorAll('#scroller .pdf-ocr > span').length;
  ut.ansikter = document.querySelectorAll('#scroller .pdf-ansikter .ansikt').length;
  if (ut.ocrLinjer) {
    // A click on a mark of the recognised layer opens its place, as on any text.
    const m = document.querySelector('#scroller .pdf-ocr .m.first');
    if (m) {
      for (const type of ['mousedown', 'mouseup']) m.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 2, buttons: 2 }));
      ut.klikk = !!(await vent(() => document.querySelector('#popRoot .pop-her'), 5000));
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      await pause(200);
    }
  }
  if (art === 'word') {
    ut.innsatt = document.querySelectorAll('#scroller ins .m').length;
    ut.slettet = document.querySelectorAll('#scroller del .m').length;
    ut.tabellmerker = document.querySelectorAll('#scroller td .m').length;
    ut.kommentarmerker = document.querySelectorAll('#scroller .vis-word-kommentar .m').length;
    ut.avkrysset = [...document.querySelectorAll('#scroller section.docx, #scroller .vis-word-kropp section')].some((s) => s.textContent.includes('☒'));
    ut.topptekster = [...document.querySelectorAll('#scroller header')].filter((h) => h.textContent.includes('Ingrid Solberg')).length;
  }
};
await sjekk('brev-foto.jpg', 'bilde');
await sjekk('skannet.pdf', 'pdf');
if (fil('ansikt.jpg')) await sjekk('ansikt.jpg', 'bilde');
await sjekk('issue6931_reduced.pdf', 'pdf');
await sjekk('brev-lo.pdf', 'pdf');
await sjekk('endringer.docx', 'word');
await sjekk('bug57031.docx', 'word');
await sjekk('saksnotat.docx', 'word');
await sjekk('51626.xlsx', 'xlsx');
await sjekk('klienter.xls', 'xlsx');
await sjekk('stress013.pptx', 'pptx');
return svar;
