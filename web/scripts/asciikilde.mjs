// A built script written in ASCII alone. esbuild escapes what is outside ASCII in strings,
// templates and names, but leaves it in regular-expression literals; one such character
// makes JavaScriptCore hold the whole source at two bytes a character, and every engine
// (the page's and each detection worker's) keeps its source. `\uXXXX` means the same code
// unit in a literal with or without the `u` flag, and a surrogate pair written so is still
// one code point under `u`. A character that was itself escaped (`\’`, an identity escape)
// loses its own backslash to the `\u`, so it still stands for itself.

/** @param {string} kilde @returns {string} */
export function somAscii(kilde) {
  return kilde.replace(/(\\*)([^\x00-\x7f])/g, (_, skråstreker, tegn) => {
    const u = '\\u' + tegn.charCodeAt(0).toString(16).padStart(4, '0');
    return (skråstreker.length % 2 === 1 ? skråstreker.slice(1) : skråstreker) + u;
  });
}
