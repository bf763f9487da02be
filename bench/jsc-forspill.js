// Stand-ins for the few web APIs the bundled modules touch while they load, for a bare
// JavaScriptCore context (bench/jsc.sh); none of them is used by detection or the cleaning.
globalThis.DOMException = class DOMException extends Error {};
globalThis.self = globalThis; globalThis.window = undefined;
globalThis.TextEncoder = class { encode(s) { const u = unescape(encodeURIComponent(s)); const a = new Uint8Array(u.length); for (let i = 0; i < u.length; i++) a[i] = u.charCodeAt(i); return a; } };
globalThis.TextDecoder = class { constructor(e, o) { this.f = o && o.fatal; } decode(b) { let s = ''; for (const x of b || []) s += String.fromCharCode(x); try { return decodeURIComponent(escape(s)); } catch (e) { if (this.f) throw e; return s; } } };
globalThis.setTimeout = (f) => { f(); return 0; }; globalThis.clearTimeout = () => {};
globalThis.performance = { now: () => naa() };
globalThis.URLSearchParams = class { constructor(){this.m=[]} append(k,v){this.m.push([k,v])} delete(k){this.m=this.m.filter(x=>x[0]!==k)} has(k){return this.m.some(x=>x[0]===k)} get(k){const x=this.m.find(y=>y[0]===k);return x?x[1]:null} set(k,v){this.delete(k);this.append(k,v)} toString(){return this.m.map(x=>x.join("=")).join("&")} forEach(f){this.m.forEach(x=>f(x[1],x[0]))} get size(){return this.m.length} }; globalThis.URL = class { constructor(u) { this.href = String(u); } };
globalThis.Blob = class {}; globalThis.location = { href: 'app://main/' }; globalThis.navigator = { hardwareConcurrency: 1 };
globalThis.addEventListener = () => {}; globalThis.dispatchEvent = () => {};
globalThis.CustomEvent = class {}; globalThis.Event = class {}; globalThis.EventTarget = class { addEventListener() {} };
globalThis.atob = (s) => s; globalThis.btoa = (s) => s;
globalThis.localStorage = { getItem: () => null, setItem() {}, removeItem() {} };
