// diff_match_patch.js is the npm package's CommonJS file; this gives its export
// lines somewhere to write so the page keeps the global diff_match_patch.
var module = { exports: {} };
