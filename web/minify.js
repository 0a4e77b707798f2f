// Minifies the game's script in place once the link has written it (web/Page.cmake), with
// Debian's terser: local and top-level names shortened and code never reached dropped.
// Module keeps its name, since the page's own scripts make it and fill it in before the
// game's script runs; property names are left alone, so everything the page, its scripts
// and the tests read or set on Module keeps its name; quoted keys stay quoted, as the
// build's last step (web/Site.cmake) finds the file package's uuid by its quoted key.
"use strict";

const fs = require("fs");
const terser = require("terser");

const OPTIONS = {
  toplevel: true,
  mangle: { reserved: ["Module"] },
  format: { keep_quoted_props: true },
};

const path = process.argv[2];
terser.minify(fs.readFileSync(path, "utf8"), OPTIONS).then(function (result) {
  fs.writeFileSync(path, result.code);
}, function (error) {
  console.error("cannot minify " + path + ": " + error.message);
  process.exit(1);
});
