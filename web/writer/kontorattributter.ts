// Which attribute values of an Office XML part are text a person wrote, and which are the
// package's structure. A value the schema fixes (an enumeration, a script or language code, a
// relationship or content type, a style or font reference that must match its definition) is
// never personal data, even when it reads like a first name: "even" in a header reference and
// "Hans" in a theme's font script are names too, and a copy with a token there does not open.
// The scrub and the verifier ask the same rules, so what the one keeps the other does not
// call a remnant, and a token found where structure belongs is damage.

/** Attributes that are structure by name (an entry without a prefix matches any prefix). */
const STRUKTUR_NAVN = new Set([
  'Id',
  'Type',
  'TargetMode',
  'ContentType',
  'Extension',
  'PartName',
  'mc:Ignorable',
  'w:id',
  'w:type',
  'w:w',
  'w:h',
  'uri',
  'id',
  'idx',
  'cstate',
  'lang',
  'typeface',
  'panose',
  'pitchFamily',
  'charset',
  'hashValue',
  'saltValue',
  'algorithmName',
  'cryptProviderType',
  'cryptAlgorithmClass',
  'cryptAlgorithmType',
  'cryptAlgorithmSid',
  'cryptSpinCount',
  'spidmax',
  'spid',
  'style',
  'type',
  'coordsize',
  'coordorigin',
  'path',
  'fillcolor',
  'strokecolor',
  'xpath',
  'prefixMappings',
  'storeItemID',
  'ref',
  'sqref',
  'r',
  's',
  't',
  'si',
  'sheetId',
  'cm',
  'vm',
  'ph',
  'formatCode',
  'numFmtId',
  'fontId',
  'fillId',
  'borderId',
  'xfId',
  'dxfId',
  'cellStyleXfId',
  // References that must match a definition elsewhere in the package.
  'styleId',
  'script',
  'altLang',
  'hint',
]);
const STRUKTUR_PREFIKS = /^(?:xmlns(?::|$)|xml:|xsi:|r:|w:rsid)/u;

/** Elements whose attributes are formatting, never text (any prefix). */
const FORMATELEMENTER = new Set(
  (
    'rStyle pStyle tblStyle numStyle rFonts color sz szCs lang highlight shd spacing ind jc u b i bCs iCs strike ' +
    'vertAlign numId ilvl pgSz pgMar cols tab tabs kern position w tblW tcW gridCol trHeight tblInd tblLook ' +
    'tblBorders top left bottom right insideH insideV vAlign textDirection noWrap hideMark gridSpan vMerge hMerge ' +
    'tcBorders keepNext keepLines widowControl outlineLvl pBdr rPrDefault pPrDefault docDefaults latin ea cs sym ' +
    'srgbClr schemeClr sysClr prstClr lumMod lumOff alpha tint shade buFont buChar buAutoNum defRPr endParaRPr ln ' +
    'solidFill gradFill effectLst bodyPr normAutofit spAutoFit ext off xfrm prstGeom avLst gd a pt pos cNvSpPr ' +
    'spLocks graphicFrameLocks zoom view rsid rsidRoot rsids compat compatSetting themeFontLang clrSchemeMapping ' +
    'defaultTabStop characterSpacingControl proofState hyphenationZone decimalSymbol listSeparator ' +
    'evenAndOddHeaders mirrorMargins footnotePr endnotePr numFmt fmt lvlText lvlJc start nsid multiLevelType tmpl ' +
    'lvl abstractNumId lvlOverride startOverride sectPr pgNumType docGrid headerReference footerReference type ' +
    'cantSplit tblHeader tblCellSpacing tblLayout tblCellMar tcMar tblpPr tblOverlap bidiVisual ' +
    'tblStyleRowBandSize tblStyleColBandSize cnfStyle divId frame framePr suppressAutoHyphens suppressLineNumbers ' +
    'adjustRightInd snapToGrid contextualSpacing mirrorIndents suppressOverlap bidi textAlignment ' +
    'textboxTightWrap wordWrap overflowPunct topLinePunct autoSpaceDE autoSpaceDN smallCaps caps vanish webHidden ' +
    'emboss imprint noProof specVanish oMath rtl effect em fitText eastAsianLayout dstrike outline shadow ' +
    // Style references: their value must name a style defined in the styles part.
    'basedOn next link styleLink numStyleLink'
  ).split(' '),
);
const FORMATELEMENTER_W14 = new Set(
  'w14:ligatures w14:numForm w14:numSpacing w14:textFill w14:glow w14:reflection w14:props3d w14:scene3d w14:textOutline w14:shadow w14:cntxtAlts w14:stylisticSets w15:docId w15:chartTrackingRefBased w15:collapsed w15:appearance w15:color w15:paraId w15:paraIdParent'.split(
    ' ',
  ),
);

const SKRIFTELEMENTER = new Set('rFonts lang font latin ea cs sym buFont'.split(' '));
const SKRIFTELEMENTER_W = new Set(
  'w:family w:pitch w:charset w:panose1 w:sig w:altName w:notTrueType w:lsdException'.split(' '),
);
const SKRIFTVAL_REGNEARK = new Set('name rFont family scheme charset'.split(' '));

const LAYOUT = new Set(
  (
    'spans activeCell topLeftCell ht width min max defaultRowHeight defaultColWidth baseColWidth dyDescent xSplit ' +
    'ySplit horizontalDpi verticalDpi paperSize scale fitToWidth fitToHeight firstPageNumber copies count ' +
    'uniqueCount manualBreakCount xWindow yWindow windowWidth windowHeight tabRatio activeTab firstSheet ' +
    'localSheetId calcId lastEdited lowestEdited rupBuild shapeId revIDLastSave left right top bottom header footer ' +
    'paraId textId anchorId editId relativeHeight distT distB distL distR abstractNumId numId cx cy x y l b w h sz ' +
    'marL marR indent lvl rot spc kern baseline minLength maxLength priority rank stdDev recordCount cacheId ' +
    'pivotCacheId tabId baseField baseItem fld item field hier dataPosition autoFormatId pageWrap chartFormat ' +
    'firstHeaderRow firstDataRow firstDataCol rowPageCount colPageCount itemPageCount fieldPosition evalOrder ' +
    'iMeasureHier iMeasureFld mpFld hierarchyUsage colId missingItemsLimit connectionId sqlType hierarchy ' +
    'mappingCount level selectionLevel groupInterval memberValueDatatype parentSet iconSet startItem columnCount ' +
    'rowHeight tableId minimalRefreshVersion lastRefreshVersion filterId filterTabId headerRowCount ' +
    'totalsRowCount queryTableFieldId tableColumnId iconId nextId minimumVersion unboundColumnsLeft ' +
    'unboundColumnsRight refreshedVersion minRefreshableVersion createdVersion updatedVersion interval ' +
    'reconnectionMethod commandType rowDrillCount codePage firstRow knownFonts textRotation relativeIndent ' +
    'readingOrder builtinId iLevel degree defaultThemeVersion iterateCount ptCount formatIdx ownerIdx spt'
  ).split(' '),
);
const LAYOUT_BEGYNNER = /^(?:outlineLevel|zoomScale|uid|coauthVersion)/u;
const LAYOUT_SLUTTER = /(?:DxfId|spinCount|SpinCount)$/u;
const LAYOUT_PER_ELEMENT: Record<string, readonly string[]> = {
  x: ['v'],
  c: ['i'],
  chartFormat: ['chart', 'format'],
  fieldGroup: ['par', 'base'],
  tableSlicerCache: ['column'],
  textField: ['position'],
  stop: ['position'],
  tableStyleElement: ['size'],
  formControlPr: ['val', 'inc', 'page', 'dx', 'sel', 'dropLines', 'widthMin'],
  cfvo: ['val'],
};
const LAYOUT_A = new Set(
  'pos ang lim blurRad dist dir sx sy kx ky stA stPos endA endPos fadeDir rad grow lat lon rev fov zoom z extrusionH contourW n d sp tx ty amt thresh bright contrast hue sat lum g defTabSz marT marB rowSpan gridSpan fontScale lnSpcReduction dx dy dz'.split(
    ' ',
  ),
);
const LAYOUT_P = new Set('tm dur delay advTm presetID presetSubtype grpId accel decel repeatCount by'.split(' '));
const VAL_PREFIKS = new Set(['c', 'c14', 'c15', 'c16', 'c16r2', 'c16r3', 'cx', 'a']);
const VAL_ELEMENTER = new Set(['p14:creationId', 'p14:modId', 'p15:creationId', 'p15:modId', 'w14:docId']);
const CELLEREF_ATTR = new Set(['r', 'ref', 'sqref', 'activeCell', 'topLeftCell']);

const LENKE = /^(?:target|href|url|src|uri|datasource|udl|command|connection)$/u;
const FORMELATTR = new Set(['fmlaLink', 'fmlaRange', 'fmlaTxbx', 'fmlaGroup']);

/**
 * Attributes that hold what a person wrote even when it is one lower-case word; every other
 * attribute holding one such word (an enumeration of the schema: "even", "begin", "single")
 * is kept in the package's own parts.
 */
const TEKSTATTRIBUTTER = new Set(
  'author initials name alias tag title descr userId displayName creator lastModifiedBy comment tooltip text caption description codeName'.split(
    ' ',
  ),
);
const ENUMERASJON = /^[a-z][A-Za-z0-9]{0,31}$/u;

const lokal = (navn: string): string => navn.slice(navn.indexOf(':') + 1);
const prefiks = (navn: string): string => (navn.includes(':') ? navn.slice(0, navn.indexOf(':')) : '');

const CELLE = String.raw`\$?(?:[A-Z]{1,2}|[A-W][A-Z]{2}|X[A-E][A-Z]|XF[A-D])\$?(?:[1-9]\d{0,6})`;
const CELLEREF = new RegExp(
  String.raw`^(?:${CELLE}(?::${CELLE})?|\$?\d{1,7}:\$?\d{1,7}|\$?[A-Z]{1,3}:\$?[A-Z]{1,3})(?:\s+(?:${CELLE}(?::${CELLE})?|\$?\d{1,7}:\$?\d{1,7}|\$?[A-Z]{1,3}:\$?[A-Z]{1,3}))*$`,
  'u',
);
const TALLISTE =
  /^[+-]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][+-]?\d+)?%?(?:[\s,:;]+[+-]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][+-]?\d+)?%?)*$/u;
const HEXID = /^\{?[0-9A-Fa-f]{2,16}(?:-[0-9A-Fa-f]{4,12}){0,4}\}?$/u;

/**
 * A value that is the package's own (a number list, an identifier, a cell range); never one
 * that reads as eleven digits once separators between digits are dropped (a national identity
 * number written with spaces or points is a value, wherever it stands).
 */
export function erStrukturverdi(verdi: string, cellerefOk = false): boolean {
  const v = verdi.trim();
  if (!v) return false;
  if (/\d{11}/u.test(v.replace(/(?<=\d)[\s._/-]+(?=\d)/gu, ''))) return false;
  if (TALLISTE.test(v)) return true;
  if (HEXID.test(v) && /\d/u.test(v)) return true;
  if (/^rId\d+$/u.test(v) || /^R[0-9A-Fa-f]{8,16}$/u.test(v) || /^#?_x0000_[a-z]\d+$/iu.test(v)) return true;
  if (cellerefOk && CELLEREF.test(v.replace(/^\s+|\s+$/gu, ''))) return true;
  return false;
}

export interface Attributtsted {
  /** The element's name with its prefix. */
  element: string;
  /** The attribute's name with its prefix. */
  navn: string;
  /** The decoded value. */
  verdi: string;
  /** A part of the package itself (under word/, xl/, ppt/ or docProps/). */
  strukturert: boolean;
  /** A part of a workbook. */
  regneark?: boolean;
  /** The element is w:name inside a built-in style. */
  innebygdStil?: boolean;
  /** The element's relationship points outside the package (TargetMode="External"). */
  eksternt?: boolean;
}

export type Attributtslag = 'struktur' | 'lenke' | 'formel' | 'bruker' | 'tekst';

/** What an attribute holds: structure (kept), a link, a formula, a user id, or text to search. */
export function attributtslag(a: Attributtsted): Attributtslag {
  const { navn, element } = a;
  const l = lokal(navn);
  const el = lokal(element);
  const ep = prefiks(element);
  if (FORMATELEMENTER.has(el) || FORMATELEMENTER_W14.has(element) || a.innebygdStil) return 'struktur';
  if (STRUKTUR_PREFIKS.test(navn) || STRUKTUR_NAVN.has(navn) || STRUKTUR_NAVN.has(l)) return 'struktur';
  if (SKRIFTELEMENTER.has(el) && (ep === '' || ep === 'w' || ep === 'a')) return 'struktur';
  if (SKRIFTELEMENTER_W.has(element)) return 'struktur';
  if (a.regneark && l === 'val' && SKRIFTVAL_REGNEARK.has(el) && (ep === '' || ep === 'x')) return 'struktur';
  if (a.verdi.length < 2) return 'struktur';
  if (a.strukturert) {
    if (erLayout(element, navn) && erStrukturverdi(a.verdi, CELLEREF_ATTR.has(l))) return 'struktur';
    if (FORMELATTR.has(l) || (a.regneark && l === 'location')) return 'formel';
  }
  if (/^data:[^,]*;base64,/iu.test(a.verdi.trim())) return 'struktur';
  // A relationship's internal target is a part name: the part is moved, never its name rewritten here.
  if (l === 'Target' && el === 'Relationship' && !a.eksternt) return 'struktur';
  if (LENKE.test(l.toLowerCase())) return a.verdi.startsWith('#') ? 'tekst' : 'lenke';
  if (l === 'userId' && /^S::[^:]*::/u.test(a.verdi)) return 'bruker';
  if (a.strukturert && ENUMERASJON.test(a.verdi) && !TEKSTATTRIBUTTER.has(l)) return 'struktur';
  return 'tekst';
}

function erLayout(element: string, navn: string): boolean {
  const l = lokal(navn);
  const el = lokal(element);
  const ep = prefiks(element);
  if (LAYOUT.has(l) || LAYOUT_BEGYNNER.test(l) || LAYOUT_SLUTTER.test(l)) return true;
  if (LAYOUT_PER_ELEMENT[el]?.includes(l)) return true;
  if (ep === 'a' && LAYOUT_A.has(l)) return true;
  if (ep === 'p' && LAYOUT_P.has(l)) return true;
  if (l === 'val' && (VAL_PREFIKS.has(ep) || VAL_ELEMENTER.has(element))) return true;
  return false;
}

/** A userId "S::{a}::{b}" keeps its first part; what follows names the person. */
export function kortBrukerId(verdi: string): string {
  const m = /^(S::[^:]*::)/u.exec(verdi);
  return m ? m[1] : verdi;
}

/** A code or label of the copy standing where structure belongs: the part is damaged. */
export const TOKENFORM = /^\[[A-ZÆØÅ][\p{L}\p{N} ._/-]*\]$|\[NIVRA-BEHOLDT_\d+\]/u;
