'use strict';
// Bundles extension.js with the language client into dist/extension.js, so
// that the .vsix holds a few files and no node_modules. `vscode` is the
// editor's own module and stays outside; Node's built-ins are left to Node.
// The licences of the packages bundled go to dist/THIRD-PARTY-NOTICES.txt,
// and the client's helper that ends a server which ignores `exit` is copied
// beside the bundle, where the client looks for it.
const esbuild = require('esbuild');
const fs = require('node:fs');
const path = require('node:path');

const here = __dirname;
const dist = path.join(here, 'dist');

async function main() {
  fs.rmSync(dist, { recursive: true, force: true });
  const result = await esbuild.build({
    entryPoints: [path.join(here, 'extension.js')],
    outfile: path.join(dist, 'extension.js'),
    bundle: true,
    platform: 'node',
    format: 'cjs',
    // VS Code 1.82, the oldest the manifest accepts, runs extensions on Node 18.
    target: 'node18',
    external: ['vscode'],
    metafile: true,
    logLevel: 'warning',
  });

  // Each package folder the bundle took code from, nested ones too.
  const folders = new Set();
  for (const input of Object.keys(result.metafile.inputs)) {
    const match = /^(.*node_modules\/(?:@[^/]+\/)?[^/]+)\//.exec(input);
    if (match) folders.add(path.join(here, match[1]));
  }
  const notices = [
    'dist/extension.js holds these packages from the npm registry, under the licences that follow.',
    '',
  ];
  const entries = [...folders].map((dir) => ({ dir, manifest: JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8')) }));
  entries.sort((a, b) => a.manifest.name.localeCompare(b.manifest.name) || a.manifest.version.localeCompare(b.manifest.version));
  for (const { dir, manifest } of entries) {
    const licence = fs.readdirSync(dir).find((f) => /^(licen[cs]e|copying)(\.(txt|md))?$/i.test(f));
    if (!licence) throw new Error(`${manifest.name} carries no licence file to put in the notices`);
    notices.push('='.repeat(72), `${manifest.name} ${manifest.version} (${manifest.license})`, '='.repeat(72));
    notices.push(fs.readFileSync(path.join(dir, licence), 'utf8').trim(), '');
  }
  fs.writeFileSync(path.join(dist, 'THIRD-PARTY-NOTICES.txt'), notices.join('\n'));

  const helper = require.resolve('vscode-languageclient/lib/node/terminateProcess.sh', { paths: [here] });
  fs.copyFileSync(helper, path.join(dist, 'terminateProcess.sh'));
  fs.chmodSync(path.join(dist, 'terminateProcess.sh'), 0o755);
}

main().catch((error) => {
  console.error(error && error.message ? error.message : error);
  process.exit(1);
});
