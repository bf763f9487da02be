// The desk's panels as HTML strings, drawn from its state after every repaint: the file list,
// the document line, the register with its foot, and the popovers. Every text that comes from
// a file, an entity or the policy is escaped first; the desk writes a string only when it
// differs from the last one.
import { andrePersoner, byggRegister, leggTilHåndfunn, opplysningFor, typenavn, type Opplysning, type Sted } from '../../gjennomgang';

interface Nykandidat {
  type: KategoriId;
  canon: string;
  doc?: string;
  fil?: string;
  s?: number;
  e?: number;
}
import type { Dokketpanel, Filpanel, Poppanel, Registerpanel } from './flate';
import { sløretSeksjon, visFormer } from './slorvirke';
import type { KategoriId } from '../../detect';
import { antall, artsnavn, esc, filart, GRUPPETITLER, MERKE, NYE_TYPER, TYPEREKKE } from './hjelpere';

export const LOGO =
  '<svg class="logo" width="26" height="26" viewBox="0 0 32 32" aria-hidden="true"><rect x="2" y="2" width="28" height="28" rx="8" fill="#0b4598"/><path d="M10 23V9l12 14V9" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/></svg>';

const IKONER: Record<string, string> = {
  sok: '<circle cx="7" cy="7" r="4.5" fill="none" stroke="currentColor" stroke-width="1.6"/><path d="M10.5 10.5 14 14" stroke="currentColor" stroke-width="1.6" stroke-linecap="round"/>',
  klokke: '<path d="M3 8a5 5 0 1 0 1.5-3.5M3 2.5V5h2.5" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round"/><path d="M8 5v3l2 1.5" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round"/>',
  hus: '<path d="M2.5 7.5 8 3l5.5 4.5V13H10V9.5H6V13H2.5z" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linejoin="round"/>',
  'kant-v': '<rect x="2" y="3" width="12" height="10" rx="2" fill="none" stroke="currentColor" stroke-width="1.4"/><path d="M6 3v10" stroke="currentColor" stroke-width="1.4"/>',
  'kant-h': '<rect x="2" y="3" width="12" height="10" rx="2" fill="none" stroke="currentColor" stroke-width="1.4"/><path d="M10 3v10" stroke="currentColor" stroke-width="1.4"/>',
};

export function ikon(navn: string): string {
  return `<svg class="ikon" width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">${IKONER[navn] ?? ''}</svg>`;
}

const TO_PI_R = 2 * Math.PI * 8;

function ring(andel: number, klasse: string): string {
  return `<svg class="ring ${klasse}" viewBox="0 0 20 20" aria-hidden="true"><circle class="bgc" cx="10" cy="10" r="8"/><circle class="fgc" cx="10" cy="10" r="8" stroke-dasharray="${TO_PI_R.toFixed(2)}" stroke-dashoffset="${(TO_PI_R * (1 - andel)).toFixed(2)}"/></svg>`;
}

// ---- the file list ----------------------------------------------------------------------------

export function tegnFiler(b: Filpanel): string {
  const navn = b.prosj?.navn || b.o.tittel;
  const hode = b.prosj?.skrivbar
    ? `<h3 class="mappenavn"><button type="button" class="navnknapp" data-act="døp" title="${esc('Klikk for å gi prosjektet et navn' + (b.prosj?.navn ? ` (mappen heter «${b.o.tittel}»)` : ''))}">${esc(navn)}</button></h3>`
    : `<h3 class="mappenavn" title="${esc(navn)}">${esc(navn)}</h3>`;
  const deler = [`<div class="mappehode">${hode}<span class="n">${antall(b.info.length, 'fil', 'filer')}</span></div>`];
  b.info.forEach((f, i) => {
    const art = filart(f.ext);
    let status = '';
    let ekstra = '';
    let ringen = '';
    if (!b.åpnes) {
      if (b.ui.scanning) {
        const p = b.ui.scanP.get(f.id) ?? 0;
        status = p >= 1 ? 'lest' : p > 0 || b.ui.head?.doc === f.id ? 'leser …' : b.filAv(f.id) ? 'lest' : 'venter';
        ringen = ring(p, 'scan');
      } else {
        const st = b.dokTall(f.id);
        if (b.uleselig.has(f.id)) status = 'kan ikke leses';
        else if (b.feil.has(f.id)) status = 'kan ikke vises';
        else {
          const ans = b.ansikterI(f.id);
          const ledd: string[] = [];
          if (st.n > 0) ledd.push(antall(st.n, 'sted', 'steder') + (st.chk > 0 ? ` · <span class="chk">${st.chk} uavklart</span>` : ''));
          if (ans > 0) ledd.push(antall(ans, 'ansikt', 'ansikter'));
          status = ledd.length > 0 ? ledd.join(' · ') : 'ingen merker ennå';
        }
        ringen = st.n > 0 ? ring((st.n - st.chk) / st.n, st.chk > 0 ? 'part' : 'ferdig') : ring(0, 'tom');
        const usett = b.ulest(f.id);
        if (usett.length > 0 && !b.uleselig.has(f.id)) {
          const ny = b.nytt.get(f.id);
          const sett = [...b.ui.seen].some((k) => k.startsWith(f.id + ':'));
          const tekst = ny ? `${ny} siden sist` : !sett && f.id !== b.ui.doc && !b.åpnet.has(f.id) ? 'ikke åpnet' : 'ikke lest til slutt';
          ekstra = `<div class="fm2">${tekst}</div>`;
        }
      }
    }
    const hl = b.ui.lystEnt ? (b.ut.perFil[f.id] ?? []).filter((s) => s.ent === b.ui.lystEnt && b.synlig(s)).length : 0;
    const høyre = hl > 0 ? `<span class="fhov">${hl}</span>` : ringen;
    const klasse = 'file' + (f.id === b.ui.doc ? ' on' : '') + (b.utvalg.has(f.id) ? ' valgt' : '') + (b.uleselig.has(f.id) ? ' uleselig' : '');
    const tittel = f.navn + (i < 9 ? ` (${i + 1})` : '');
    const statusHtml = status.includes('<span') ? status : esc(status);
    // The reason a file cannot be read or shown, on its status line.
    const grunn = b.ui.scanning || b.åpnes ? '' : b.uleselig.get(f.id) ?? b.feil.get(f.id) ?? '';
    deler.push(
      `<button type="button" class="${klasse}" data-file="${esc(f.id)}" aria-pressed="${b.utvalg.has(f.id)}" title="${esc(tittel)}"><span class="badge b-${art}">${esc(MERKE[art].merke)}</span><div class="fn">${esc(f.navn)}</div><div class="fm"${grunn ? ` title="${esc(grunn)}"` : ''}>${statusHtml}</div>${ekstra}${høyre}</button>`,
    );
  });
  if (b.utvalg.size > 0) {
    deler.push(
      `<div class="utvalg-bar" role="status">${antall(b.utvalg.size, 'fil', 'filer')} valgt<button type="button" class="btn" data-act="eksporter-valgte">Eksporter</button><button type="button" class="utvalg-x" data-act="utvalg-tom" title="Ta bort utvalget" aria-label="Ta bort utvalget">×</button></div>`,
    );
  } else if (b.info.length > 1 && !b.ui.scanning && !b.åpnes) {
    deler.push('<p class="files-tips">Ctrl-klikk for å velge flere filer å eksportere.</p>');
  }
  if (b.info.length > 1)
    deler.push(`<p class="files-note">Det du skjuler i én fil, skjules i <b>alle ${b.info.length}</b> filene. Samme person får samme kode i hele mappen.</p>`);
  return deler.join('');
}

// ---- the document line ------------------------------------------------------------------------

const KOPISTATUS: Record<string, string> = {
  kort: 'Kopien · kodeliste bakerst',
  full: 'Kopien · full kode i teksten',
  svart: 'Kopien · svart sladd, som PDF',
  lapp: 'Kopien · bare merkelapper',
};

export function tegnDokket(b: Dokketpanel): void {
  const f = b.infoAv(b.ui.doc);
  const ext = f?.ext ?? '';
  const navn = f?.navn ?? '';
  const sett = (sel: string, t: string) => {
    const el = b.$(sel);
    if (el && el.textContent !== t) el.textContent = t;
  };
  sett('#dn', navn);
  sett('#dk', f ? artsnavn(ext) : '');
  const viewer = b.$('#viewer');
  if (viewer) viewer.dataset.kind = f ? filart(ext) : '';
  sett('#copyBtn', b.ui.copy ? 'Vis originalen' : 'Vis kopien');
  sett('#copystate', b.ui.copy ? KOPISTATUS[b.modus] : '');
  const slør = b.$('#slorBtn');
  // Veils need a page or a picture to lie on; a view from the reading has neither.
  const lag = b.DOC(b.ui.doc);
  const kanSlør = !!f && ['pdf', 'bilde', 'word', 'pptx'].includes(filart(ext)) && !!lag?.el.querySelector('.pdf-side, [data-slor-medie]');
  if (!kanSlør) b.ui.tegnSlør = false;
  if (slør) {
    slør.hidden = !kanSlør;
    slør.classList.toggle('on', b.ui.tegnSlør);
    sett('#slorBtn', b.ui.tegnSlør ? 'Slør · Esc' : 'Slør');
  }
  visFormer(b);
  document.body.classList.toggle('tegner-slor', b.ui.tegnSlør);
}

// ---- the register -----------------------------------------------------------------------------

export function opplysningsrad(b: Registerpanel, e: Opplysning, steder: Sted[], tall: string): string {
  const alleStår = steder.length > 0 && steder.every((s) => s.st === 'behold');
  return `<div class="er${b.ui.lystEnt === e.id ? ' on' : ''}" data-ent="${esc(e.id)}"><span class="pill">${esc(alleStår ? 'Får stå' : b.label(e))}</span><span class="er-t${alleStår ? ' kept' : ''}" title="${esc(e.verdi)}">${esc(e.verdi)}</span><span class="er-n">${tall}<button type="button" class="er-go" data-go="${esc(e.id)}">Gå gjennom</button></span></div>`;
}

function tellinger(steder: Sted[]): string {
  const uavklart = steder.filter((s) => s.st === 'sjekk').length;
  let t = `<span class="cnt">${steder.length}</span>`;
  if (uavklart > 0) t += `<span class="a">${uavklart}?</span>`;
  else if (steder.every((s) => s.st === 'behold')) t += '<span class="k">får stå</span>';
  else t += '<span class="tick">✓</span>';
  return t;
}

export function tegnRegister(b: Registerpanel): { kropp: string; fot: string } {
  const synlige = b.ut.steder.filter((s) => b.synlig(s));
  const perEnt = new Map<string, Sted[]>();
  for (const s of synlige) perEnt.set(s.ent, [...(perEnt.get(s.ent) ?? []), s]);
  const ents = [...perEnt.keys()].map((id) => b.ut.opplysninger[id]).filter((e): e is Opplysning => !!e);
  const deler: string[] = [];

  // Unresolved.
  const uavklarte = ents.filter((e) => perEnt.get(e.id)!.some((s) => s.st === 'sjekk'));
  const antallUavklart = synlige.filter((s) => s.st === 'sjekk').length;
  if (uavklarte.length > 0) {
    const rader = uavklarte
      .map((e) => opplysningsrad(b, e, perEnt.get(e.id)!, `<span class="a">${perEnt.get(e.id)!.filter((s) => s.st === 'sjekk').length} uavklart</span>`))
      .join('');
    deler.push(
      `<section class="pg"><h3 class="colh">Uavklart</h3><div class="qbox">${rader}<button type="button" class="btn" data-act="allcheck">${antallUavklart === 1 ? 'Gå gjennom' : `Gå gjennom alle ${antallUavklart}`} <kbd>G</kbd></button></div></section>`,
    );
  }

  const sløret = sløretSeksjon(b);
  if (sløret) deler.push(sløret);

  // Every entity, grouped by type.
  deler.push(`<section class="pg"><h3 class="colh">I mappen <span class="n">${antall(ents.length, 'opplysning', 'opplysninger')}</span></h3>`);
  if (ents.length === 0) {
    deler.push(
      `<div class="empty">${b.ui.scanning ? 'Merkene dukker opp her mens skanningen leser.' : 'Ingenting er merket ennå. Det du klikker på i dokumentet, havner her, med antall steder i mappen.'}</div>`,
    );
  }
  const egne = ents.filter((e) => e.kilde === 'liste').sort((a, c) => a.verdi.localeCompare(c.verdi, 'nb'));
  const egneSteder = egne.reduce((n, e) => n + perEnt.get(e.id)!.length, 0);
  deler.push(
    `<div class="egne-hode"><button type="button" class="grp grp-knapp egne-grp${b.ui.egneÅpne ? ' åpen' : ''}" data-act="${egne.length > 0 ? 'egne-bytt' : 'egne'}" aria-expanded="${b.ui.egneÅpne}"><span class="pil">›</span>Egne merkinger<span class="n">${egne.length > 0 ? `${egne.length} · ${antall(egneSteder, 'sted', 'steder')}` : 'ingen her'}</span></button><button type="button" class="egne-liste-lenke" data-act="egne" title="Se og endre alle dine egne merkinger">Liste</button></div>`,
  );
  if (b.ui.egneÅpne) {
    for (const e of egne) {
      const oppf = b.egneListe.find((x) => x.verdi.toLowerCase() === e.verdi.toLowerCase());
      const her = !!oppf?.kilder?.length;
      deler.push(
        `<div class="er egne-er${b.ui.lystEnt === e.id ? ' on' : ''}" data-ent="${esc(e.id)}"><span class="er-t" title="${esc(e.verdi)}">${esc(e.verdi)}</span><span class="er-n"><span class="cnt">${perEnt.get(e.id)!.length}</span><button type="button" class="egne-omfang${her ? ' her' : ''}" data-act="egne-omfang" data-verdi="${esc(oppf?.verdi ?? e.verdi)}" title="${her ? 'Gjelder bare i denne mappen. Klikk for å la den gjelde overalt.' : 'Gjelder overalt. Klikk for å la den gjelde bare i denne mappen.'}">${her ? 'Bare her' : 'Overalt'}</button><button type="button" class="er-go" data-go="${esc(e.id)}">Gå gjennom</button></span></div>`,
      );
    }
  }
  for (const type of TYPEREKKE) {
    const her = ents.filter((e) => e.type === type);
    if (her.length === 0) continue;
    const steder = her.flatMap((e) => perEnt.get(e.id)!);
    const uavklart = steder.filter((s) => s.st === 'sjekk').length;
    const åpen = b.ui.åpneGrupper.has(type);
    deler.push(
      `<button type="button" class="grp grp-knapp${åpen ? ' åpen' : ''}" data-grp="${esc(type)}" aria-expanded="${åpen}"><span class="pil">›</span>${esc(GRUPPETITLER[type] ?? typenavn(type))}<span class="n">${her.length} · ${antall(steder.length, 'sted', 'steder')}${uavklart > 0 ? ` · <span class="a">${uavklart}?</span>` : ''}</span></button>`,
    );
    if (åpen) {
      her.sort((a, c) => (a.nr ?? 999) - (c.nr ?? 999));
      for (const e of her) deler.push(opplysningsrad(b, e, perEnt.get(e.id)!, tellinger(perEnt.get(e.id)!)));
    }
  }
  deler.push('</section>');

  // The scan choices.
  const av = new Set(b.lager.av);
  const grupper = b.bordgrupper();
  const aktive = grupper.filter((g) => g.typer.some((t) => !av.has(t))).length;
  const ansikterStår = !b.ansikterPå ? 'ansikter står' : '';
  const sammendrag = b.o.skann
    ? `skjuler ${aktive} av ${grupper.length}${ansikterStår ? ' · ' + ansikterStår : ''}`
    : ansikterStår;
  let valg = `<section class="pg valg-${b.ui.valgÅpne ? 'åpne' : 'lukket'}"><button type="button" class="grp grp-knapp valg-knapp${b.ui.valgÅpne ? ' åpen' : ''}" data-act="valg-bytt" aria-expanded="${b.ui.valgÅpne}"><span class="pil">›</span>Valg<span class="n">${sammendrag}</span></button>`;
  if (b.ui.valgÅpne) {
    valg += '<div class="valg-innhold">';
    if (b.o.skann) {
      const funnetTyper = new Map<string, Set<string>>();
      for (const f of b.lager.funn) {
        if (!funnetTyper.has(f.type)) funnetTyper.set(f.type, new Set());
        funnetTyper.get(f.type)!.add(f.entityKey);
      }
      valg += `<h4>Skjules${b.ui.scanning ? ' <span class="n">leser …</span>' : ''}</h4><div class="cats cats-panel">`;
      const uten: string[] = [];
      for (const g of grupper) {
        const n = g.typer.reduce((s, t) => s + (funnetTyper.get(t)?.size ?? 0), 0);
        if (n === 0) {
          uten.push(g.label.toLowerCase());
          continue;
        }
        const på = g.typer.some((t) => !av.has(t));
        const låst = !!b.o.låst?.grupper.has(g.id);
        valg += `<button type="button" class="cat ${på ? 'on' : 'off'}${låst ? ' låst' : ''}" data-cat="${esc(g.id)}" aria-pressed="${på}"${låst ? b.låsAttr(true) : ` title="${esc(g.hint || g.label)}"`}><span class="cl">${esc(g.label)}</span><span class="cn">${n}</span><span class="sw"></span></button>`;
      }
      valg += '</div>';
      const ansLåst = b.o.låst?.ansikter === true;
      const nAns = b.antallAnsikter();
      valg += `<div class="cats cats-panel"><button type="button" class="cat ${b.ansikterPå ? 'on' : 'off'}${ansLåst ? ' låst' : ''}" data-act="ansikter-bytt" aria-pressed="${b.ansikterPå}"${ansLåst ? b.låsAttr(true) : ' title="Ansikter i bilder og skannede sider pikseleres i kopien"'}><span class="cl">Ansikter</span><span class="cn">${nAns > 0 ? nAns : 'ingen'}</span><span class="sw"></span></button></div>`;
      if (!b.ui.scanning && uten.length > 0) valg += `<p class="ingen-funn">Ingen funn: ${esc(uten.join(', '))}</p>`;
    } else {
      valg += '<p class="scanline">Skanning er slått av. Bare det du merker selv, skjules.</p>';
    }
    valg += '</div>';
  }
  deler.push(valg + '</section>');

  // The foot.
  const skjules = synlige.filter((s) => s.st === 'bytt').length;
  const står = synlige.filter((s) => s.st === 'behold').length;
  const valgte = b.utvalg.size > 0 ? b.info.filter((f) => b.utvalg.has(f.id)) : b.info;
  const kopier = valgte.filter((f) => !b.uleselig.has(f.id)).length;
  const kanLage = !b.ui.scanning && (synlige.length > 0 || (b.lager.slør?.length ?? 0) > 0);
  let fot = `<div class="sum"><span><b>${skjules}</b> skjules</span><span><b>${står}</b> får stå</span></div><div class="fot-knapper">`;
  if (antallUavklart > 0)
    fot += `<button type="button" class="btn ghost uavklart-knapp" data-act="allcheck" title="Gå gjennom det som er uavklart (G)"><span class="prikk"></span>Uavklart ${antallUavklart}</button>`;
  fot += `<button type="button" class="btn stor" data-act="final"${kanLage ? '' : ' disabled'}>Lag ${antall(kopier, 'kopi', 'kopier')}</button></div>`;
  return { kropp: deler.join(''), fot };
}

// ---- popovers -----------------------------------------------------------------------------------

export function stedPopHtml(b: Poppanel, s: Sted): string {
  const e = b.ent(s.ent);
  if (!e) return '';
  const synlige = b.stederFor(e.id);
  const alleStår = s.st === 'behold' && synlige.every((x) => x.st === 'behold');
  const ord = s.st === 'bytt' ? 'skjules' : s.st === 'behold' ? 'får stå' : 'uavklart';
  const finner = e.kilde === 'skann' ? 'skanningen' : e.kilde === 'liste' ? 'deg før (egne merkinger)' : 'deg';
  let grunn = '';
  if (s.st === 'sjekk' && s.tvil) grunn = `<p class="pop-why">${esc(s.tvil)}</p>`;
  else if (e.kontor && s.st === 'behold') grunn = '<p class="pop-why keep">Kontorets egne opplysninger. Får stå som standard.</p>';
  return `<div class="pop occ" role="dialog" aria-label="${esc(e.verdi)}" data-stop=""><div class="pop-h"><span class="pill">${esc(alleStår ? 'Får stå' : b.label(e))}</span><b class="pop-v">«${esc(e.verdi)}»</b></div>${
    b.modus === 'full' ? `<p class="pop-tok">${esc(b.kodetekst(e))}</p>` : ''
  }${grunn}<p class="pop-her">Her: ${ord} · funnet av ${finner} · ${antall(synlige.length, 'sted', 'steder')} i mappen</p><div class="pop-knapper"><button type="button" class="btn" data-act="o-bytt">Skjul her <kbd>↵</kbd></button><button type="button" class="btn ghost" data-act="o-behold">La stå her <kbd>B</kbd></button></div><div class="pop-lenker"><button type="button" class="tlink" data-act="o-gjennom">${synlige.length > 1 ? `Gå gjennom alle ${synlige.length}` : 'Gå gjennom'} <kbd>G</kbd></button><button type="button" class="tlink" data-act="o-beholdalle">La stå alle steder</button>${
    e.type === 'person' && andrePersoner(b.ut, e).length > 0
      ? '<button type="button" class="tlink" data-act="o-barehenne" title="Til innsyn i egne opplysninger: denne personen står, alle andre skjules">La bare denne personen stå</button>'
      : ''
  }<button type="button" class="tlink fare" data-act="o-fjern">Fjern merkingen</button>${
    e.kilde === 'liste'
      ? '<button type="button" class="tlink fare" data-act="o-glemalltid" title="Skjules ikke lenger i nye tekster og mapper">Ta bort fra egne merkinger</button>'
      : ''
  }</div></div>`;
}

export function nyPopHtml(
  b: Poppanel,
  k: Nykandidat,
  finnes: Opplysning | undefined,
): string {
  const chips = NYE_TYPER.map((t) => `<button type="button" class="chip${t === k.type ? ' on' : ''}" data-type="${t}">${esc(typenavn(t))}</button>`).join('');
  const del = finnes
    ? `<p class="pop-why keep">Allerede merket som [${esc(b.label(finnes))}].</p><div class="pop-knapper"><button type="button" class="btn" data-act="c-existing">Gå gjennom <kbd>↵</kbd></button></div>`
    : `${forhåndsvisning(b, k)}<div class="pop-knapper"><button type="button" class="btn" data-act="c-gjennom">Gå gjennom <kbd>↵</kbd></button><button type="button" class="btn ghost" data-act="c-alle">Skjul alle <kbd>A</kbd></button><button type="button" class="btn ghost" data-act="c-senere">Senere <kbd>S</kbd></button></div>`;
  return `<div class="pop ny" role="dialog" aria-label="Skjul i hele mappen" data-stop=""><div class="pop-h"><b class="pop-v">«${esc(k.canon)}»</b></div><div class="chips">${chips}</div>${del}<p class="pop-fot"><kbd>⇧</kbd> <kbd>←</kbd> <kbd>→</kbd> endre utvalget</p></div>`;
}

/** What marking the candidate would find: its places and files, and each written form with its count. */
function forhåndsvisning(b: Poppanel, k: Nykandidat): string {
  if (k.s === undefined || k.e === undefined) return '';
  const g = leggTilHåndfunn(b.lager, { fil: k.fil ?? k.doc ?? '', start: k.s, end: k.e, tekst: k.canon, type: k.type }, 'gjennom');
  // The book's fixed numbers, read only: a preview gives out nothing.
  const bok = b.o.nummerbok?.bok;
  const reg = byggRegister(g, b.lesteFiler(), bok ? { fast: (t, k, f) => bok.fast(t, k, f) } : null, b.o.låst?.typer);
  const e = opplysningFor(reg, k.type, k.canon);
  if (!e) return '';
  const steder = reg.steder.filter((s) => s.ent === e.id);
  const filer = new Set(steder.map((s) => s.fil)).size;
  const vanskelige = steder.filter((s) => s.vanskelig).length;
  const former = new Map<string, number>();
  for (const s of steder) former.set(s.tekst, (former.get(s.tekst) ?? 0) + 1);
  const liste = [...former].map(([t, n]) => `<li><span>${esc(t)}</span> <span class="cnt">${n}</span></li>`).join('');
  return `<p class="pop-tall">${antall(steder.length, 'sted', 'steder')} i ${antall(filer, 'fil', 'filer')}${vanskelige ? ` · ${vanskelige} uavklart` : ''}</p><ul class="pop-former">${liste}</ul>`;
}

export function valgPopHtml(b: Poppanel): string {
  const av = new Set(b.lager.av);
  const filerMed = (typer: readonly string[]) => new Set(b.lager.funn.filter((f) => typer.includes(f.type)).map((f) => f.fileId)).size;
  const rader = b
    .bordgrupper()
    .map((g) => {
      const på = g.typer.some((t) => !av.has(t));
      const låst = !!b.o.låst?.grupper.has(g.id);
      const n = b.lager.funn.filter((f) => (g.typer as readonly string[]).includes(f.type)).length;
      const note = låst ? b.o.låst!.tekst : g.id === 'helse' && n > 0 ? `Helseord funnet i ${filerMed(g.typer)} av ${b.info.length} filer` : g.hint;
      return `<button type="button" class="cat ${på ? 'on' : 'off'}${låst ? ' låst' : ''}" data-cat="${esc(g.id)}" aria-pressed="${på}"${b.låsAttr(låst)}><span class="cl">${esc(g.label)}<span class="cw">${esc(note)}</span></span><span class="cn">${n > 0 ? n : 'ingen'}</span><span class="sw"></span></button>`;
    })
    .join('');
  return `<div class="pop valg" role="dialog" aria-label="Det skanningen ser etter" data-stop=""><h4>Skanningen ser etter</h4><div class="cats">${rader}</div><p class="pnote">Gjelder hele mappen. Kan angres.</p></div>`;
}

