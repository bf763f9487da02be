// Times every regular expression by its source (bench/jsc.sh with NIVRA_REGEXTID=1): every
// match, test, replace and split goes through RegExp.prototype.exec once it is replaced.
(() => {
  const orig = RegExp.prototype.exec;
  const tid = new Map(); const hele = new Map();
  globalThis.__regextid = tid;
  Object.defineProperty(RegExp.prototype, 'exec', { value: function (s) {
    const t = naa();
    const r = orig.call(this, s);
    const d = naa() - t;
    const k = '/' + this.source.slice(0, 120) + '/' + this.flags; hele.set(k, [this.source, this.flags]);
    const v = tid.get(k); if (v) { v[0] += d; v[1]++; v[2] = Math.max(v[2], s.length); } else tid.set(k, [d, 1, s.length]);
    return r;
  }, writable: true, configurable: true });
  globalThis.__skrivRegex = () => { const l = [...tid].sort((a, b) => b[1][0] - a[1][0]).slice(0, 25); let sum = 0; for (const [, v] of tid) sum += v[0]; skriv('regex totalt ' + Math.round(sum) + ' ms'); for (const [k, v] of l) skriv(Math.round(v[0]) + ' ms ' + v[1] + ' kall maxlen ' + v[2] + ' ' + k);
    // The slowest in full, for bench/jsc.sh's check of which of them JavaScriptCore compiles.
    for (const [k, v] of l) skriv('RXHEL ' + JSON.stringify([...hele.get(k), Math.round(v[0])])); };
})();
