// Fills the reader page's content security policy with the hashes of its inline
// scripts, so that these and no others may run: node build-page.js IN OUT
"use strict";
const crypto = require("crypto");
const fs = require("fs");

const [input, output] = process.argv.slice(2);
const page = fs.readFileSync(input, "utf8");
const hashes = [];
for (const match of page.matchAll(/<script>([\s\S]*?)<\/script>/g)) {
    hashes.push("'sha256-" + crypto.createHash("sha256").update(match[1], "utf8").digest("base64") + "'");
}
if (hashes.length === 0 || !page.includes("@INLINE_SCRIPT_HASHES@")) {
    console.error("build-page.js: " + input + " has no inline script or no placeholder");
    process.exit(1);
}
fs.writeFileSync(output, page.replace("@INLINE_SCRIPT_HASHES@", hashes.join(" ")));
