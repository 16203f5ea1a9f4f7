// Runs the Khronos glTF validator on one file: node validate_gltf.js VALIDATOR_DIR FILE.
// Prints "errors N warnings M", then one line per message; exits 2 when it cannot run.
const fs = require('fs');
const validator = require(process.argv[2]);
validator.validateBytes(new Uint8Array(fs.readFileSync(process.argv[3])), {maxIssues: 0})
    .then((report) => {
      const issues = report.issues;
      console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings}`);
      for (const m of issues.messages) {
        console.log(`${m.severity} ${m.code} ${m.pointer || ''} ${m.message}`);
      }
    })
    .catch((error) => {
      console.error(String(error));
      process.exit(2);
    });
