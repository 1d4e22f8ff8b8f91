// Validates glTF binaries with the Khronos glTF validator: node validate.js FILE.glb ...
// Prints one line per file (errors, warnings) and every error and warning; exits 1 when any
// file has an error or a warning, 2 when the validator is not installed (npm ci in tools/art).
'use strict';
const fs = require('fs');
const path = require('path');
let validator;
try {
  validator = require('gltf-validator');
} catch (e) {
  console.error('validate: gltf-validator is not installed (run npm ci in tools/art)');
  process.exit(2);
}

async function main(files) {
  let failed = 0;
  for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
      uri: path.basename(file),
      maxIssues: 50,
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
    for (const m of issues.messages)
      if (m.severity <= 1) console.log(`  ${m.code}: ${m.message} (${m.pointer || ''})`);
    if (issues.numErrors > 0 || issues.numWarnings > 0) failed++;
  }
  return failed;
}

main(process.argv.slice(2)).then(
  (failed) => process.exit(failed ? 1 : 0),
  (err) => {
    console.error('validate: ' + err);
    process.exit(1);
  });
