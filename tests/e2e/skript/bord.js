// A folder dropped on the start screen is scanned and opens on the review desk: the reading
// pill, the file list, the first document with its marks, the register with its counts, the
// closing toast; a hostile file stays text; decisions by click are kept across files. Pictures
// of the desk land beside the other screenshots.
// @MAPPE@ is the folder, @BILDE@ the path and name prefix of the pictures.
await montert();
await godtaVilkårene();
const svar = {
  start: !!(await vent(() => document.querySelector('.start-kort'))),
  mørk: matchMedia('(prefers-color-scheme: dark)').matches,
  størrelse: [innerWidth, innerHeight],
  piller: [],
  feil: {},
  bilder: [],
};
const tekst = (sel) => document.querySelector(sel)?.textContent ?? null;
const fot = () => tekst('#pfoot .sum');
const bilde = (navn) => sidebildeTil(svar, navn);
// Every text the pill shows while the folder is read.
new MutationObserver(() => {
  const t = document.getElementById('scanov')?.textContent;
  if (t && svar.piller[svar.piller.length - 1] !== t) svar.piller.push(t);
}).observe(document.body, { subtree: true, childList: true, characterData: true });

const uri = 'file://' + encodeURI('@MAPPE@');
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: false });
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
await gjennomSkannevalget();
svar.bord = !!(await vent(() => document.querySelector('.desk.bord')));
const toast = await vent(() => !document.getElementById('scanov') && document.querySelector('#toastRoot .toast'), 60000);
svar.toast = toast?.textContent.replace('×', '') ?? null;
svar.filer = [...document.querySelectorAll('.file')].map((f) => `${f.querySelector('.fn').textContent}: ${f.querySelector('.fm').textContent}`);
await vent(() => document.querySelector('#scroller .doc'));
svar.vist = tekst('#dn');
svar.merker = document.querySelectorAll('#scroller .m.first').length;
svar.typer = [...document.querySelectorAll('.grp[data-grp]')].map((g) => g.textContent.replace('›', ''));
svar.fot = fot();
document.querySelector('#toastRoot')?.replaceChildren();
svar.feil.bord = layoutfeil('.app-vindu > .bordvert');
await bilde('bord');

// A click on a file shows it; the hostile file's markup is text, never elements.
const fil = (navn) => [...document.querySelectorAll('.file')].find((f) => f.querySelector('.fn').textContent === navn);
const vis = async (navn) => {
  fil(navn)?.click();
  return !!(await vent(() => tekst('#dn') === navn && document.querySelector('#scroller .doc')));
};
await vis('fiendtlig.txt');
svar.fiendtlig = {
  elementer: document.querySelectorAll('#scroller img, #scroller a, #scroller style, #scroller script').length,
  tekst: (tekst('#scroller') ?? '').includes('<img src=x onerror='),
  tittel: document.title,
};
await vis('skadet.docx');
svar.skadet = tekst('#scroller .docfeil');
await vis('vedtak.docx');
svar.word = { merker: document.querySelectorAll('#scroller .m.first').length, merknad: tekst('#scroller .vis-lest-merk'), sider: document.querySelectorAll('#scroller .vis-word-omslag > section').length };
// The page fitted to the view lies wholly inside it, and the view has nothing to scroll sideways.
const wordPasser = () => {
  const side = document.querySelector('#scroller .vis-word-omslag > section')?.getBoundingClientRect();
  const visning = document.getElementById('scroller');
  const vr = visning.getBoundingClientRect();
  return !!side && side.left >= vr.left - 1 && side.right <= vr.right + 1 && visning.scrollWidth <= visning.clientWidth + 1;
};
svar.word.passer = !!(await vent(wordPasser, 3000));
await bilde('bord-word');
await vis('melding.eml');
svar.epost = { emne: tekst('#scroller .ml-subj'), merker: document.querySelectorAll('#scroller .m.first').length };
await bilde('bord-epost');

// Decisions: a right click on a mark opens its place; "La stå her" lets it stand.
await vis('brev.txt');
const høyre = (el, type) => el.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 2, buttons: 2 }));
const venstre = (el, type) => el.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1 }));
const merke = document.querySelector('#scroller .m.first');
svar.merke = merke?.textContent ?? null;
høyre(merke, 'mousedown');
høyre(merke, 'mouseup');
const behold = await vent(() => document.querySelector('#popRoot [data-act="o-behold"]'));
svar.popover = tekst('#popRoot .pop-her');
await bilde('bord-sted');
behold?.click();
svar.etterBehold = fot();
svar.beholdt = document.querySelector('#scroller .m.first')?.classList.contains('behold') ?? false;

// A click on a word without a mark hides that value in the whole folder.
const ord = [...document.querySelectorAll('#scroller .w')].find((w) => w.textContent === 'saksbehandler');
venstre(ord, 'mousedown');
venstre(ord, 'mouseup');
await pause(50);
svar.etterKlikk = fot();
svar.klikket = ord?.classList.contains('bytt') ?? false;

// The register: a group opens, a click on an entry goes to its place in the document.
document.querySelector('.grp[data-grp="person"]')?.click();
await pause(50);
document.querySelector('#pbody .er')?.click();
svar.fokus = !!(await vent(() => document.querySelector('#scroller .m.fokus'), 5000));
// Turning the group of names off through the register's choices drops its places from the count.
document.querySelector('[data-act="valg-bytt"]')?.click();
await pause(50);
document.querySelector('[data-cat="navn"]')?.click();
await pause(50);
svar.utenNavn = fot();
document.querySelector('[data-cat="navn"]')?.click();
await pause(50);
svar.medNavn = fot();

// Another file and back: the decisions stay.
await vis('notat.md');
await vis('brev.txt');
await pause(100);
svar.tilbake = { fot: fot(), beholdt: document.querySelector('#scroller .m.first')?.classList.contains('behold') ?? false };
document.querySelector('#toastRoot')?.replaceChildren();
svar.feil.besluttet = layoutfeil('.app-vindu > .bordvert');
await bilde('bord-besluttet');
// The copy view's longer button and its state line stay inside the document line, and the
// file's name keeps some room, at every window size.
document.getElementById('copyBtn')?.click();
await vent(() => document.body.classList.contains('copy'), 5000);
svar.feil.kopi = layoutfeil('.app-vindu > .bordvert');
svar.kopinavn = (document.getElementById('dn')?.getBoundingClientRect().width ?? 0) > 24;
await bilde('bord-kopi');
// In the copy view the code list under a Word page does not widen the document past the view.
await vis('vedtak.docx');
svar.wordKopiPasser = !!(await vent(wordPasser, 3000));
await vis('brev.txt');
document.getElementById('copyBtn')?.click();
// The search's count, "1 av n" once a hit is current, stays on one line of the top bar.
const søk = document.getElementById('sokFelt');
søk.focus();
søk.value = 'Kari';
søk.dispatchEvent(new Event('input', { bubbles: true }));
await vent(() => tekst('#sokTall'), 5000);
søk.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
await vent(() => / av /.test(tekst('#sokTall') ?? ''), 5000);
const søketall = document.getElementById('sokTall');
svar.søketall = søketall.textContent;
svar.søketallEnLinje = søketall.getBoundingClientRect().height < parseFloat(getComputedStyle(søketall).fontSize) * 2;
søk.blur();
// Counts carry no-break spaces; the checks beside this script read plain ones.
return JSON.parse(JSON.stringify(svar).replace(/\u00a0/g, " "));
