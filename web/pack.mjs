// Packs the page for the wire: every file but index.html and the service worker gets a hash of
// its content in its name (so a host may keep it forever, and a reload can never mix two
// builds), each text or binary file is written beside itself compressed as .br and .gz (the
// server sends those as they are), the app icons are drawn from the game's SVG, and index.html
// carries the build: the hashed names and the true sizes of the downloads (a compressed
// response's length is not the file's, and the loading bar counts the file's bytes).
//   node web/pack.mjs --from build/wasm/app --icon packaging/sitework.svg --out build/web
// --from holds sitework-web.js, .wasm and .data as the WebAssembly build links them.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const webDir = dirname(new URL(import.meta.url).pathname);

function parse(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = { '--from': 'from', '--icon': 'icon', '--out': 'out' }[argv[i]];
    if (!key || argv[i + 1] === undefined) throw new Error(`usage: pack.mjs --from DIR --icon SVG --out DIR (${argv[i]}?)`);
    o[key] = resolve(argv[i + 1]);
  }
  for (const key of ['from', 'icon', 'out']) if (!o[key]) throw new Error(`pack.mjs: --${key} is missing`);
  return o;
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 10);

// name.ext -> name.HASH.ext
function hashedName(name, bytes) {
  const ext = extname(name);
  return `${basename(name, ext)}.${hashOf(bytes)}${ext}`;
}

// The app icons, from the same SVG as the page's own icon: plain at 192 and 512, and a
// maskable one whose picture keeps to the middle 80% (the launcher may cut it to a circle)
// on the sky's colour.
function drawIcons(svg) {
  const draw = (args) => execFileSync('rsvg-convert', [...args, svg], { maxBuffer: 1 << 24 });
  return {
    'icon-192.png': draw(['-w', '192', '-h', '192']),
    'icon-512.png': draw(['-w', '512', '-h', '512']),
    'icon-maskable-512.png': draw(['-w', '410', '-h', '410', '--page-width', '512', '--page-height', '512',
      '--left', '51', '--top', '51', '-b', '#4a90d0']),
  };
}

export function pack({ from, icon, out }) {
  const files = new Map();  // the name the sources use -> bytes
  for (const name of ['sitework-web.js', 'sitework-web.wasm', 'sitework-web.data'])
    files.set(name, readFileSync(join(from, name)));
  files.set('icon.svg', readFileSync(icon));
  for (const [name, bytes] of Object.entries(drawIcons(icon))) files.set(name, bytes);
  for (const name of ['page.css', 'loader.js']) files.set(name, readFileSync(join(webDir, name)));

  const names = {};
  const rename = (name) => { names[name] = hashedName(name, files.get(name)); };
  for (const name of files.keys()) rename(name);
  // The manifest names the icons, so it is hashed once they are.
  let manifest = readFileSync(join(webDir, 'manifest.webmanifest'), 'utf8');
  for (const name of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png'])
    manifest = manifest.replaceAll(`"${name}"`, `"${names[name]}"`);
  files.set('manifest.webmanifest', Buffer.from(manifest));
  rename('manifest.webmanifest');

  const id = hashOf(Object.values(names).sort().join('\n'));
  const build = {
    id,
    files: names,
    sizes: { wasm: files.get('sitework-web.wasm').length, data: files.get('sitework-web.data').length },
  };
  // index.html names the hashed files and carries the build for the loader.
  let html = readFileSync(join(webDir, 'index.html'), 'utf8');
  for (const [name, hashed] of Object.entries(names)) html = html.replaceAll(`"${name}"`, `"${hashed}"`);
  const marker = '<!-- build -->';
  if (!html.includes(marker)) throw new Error(`index.html has no ${marker} line`);
  html = html.replace(marker, `<script id="sitework-build" type="application/json">${JSON.stringify(build)}</script>`);

  // The service worker precaches exactly this build's files: the page, then everything it loads.
  const precache = ['./', ...Object.values(names).sort()];
  const worker = `self.siteworkBuild = ${JSON.stringify({ id, files: precache })};\n` +
    readFileSync(join(webDir, 'service_worker.js'), 'utf8');

  const output = new Map([['index.html', Buffer.from(html)], ['sw.js', Buffer.from(worker)]]);
  for (const [name, bytes] of files) output.set(names[name], bytes);

  let wire = 0;  // what a browser that takes brotli downloads: every file but the worker's
  const tmp = `${out}.tmp`;
  rmSync(tmp, { recursive: true, force: true });
  mkdirSync(tmp, { recursive: true });
  for (const [name, bytes] of output) {
    writeFileSync(join(tmp, name), bytes);
    if (name.endsWith('.png')) {  // already compressed
      wire += bytes.length;
      continue;
    }
    const br = brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    });
    writeFileSync(join(tmp, `${name}.br`), br);
    if (name !== 'sw.js') wire += br.length;
    writeFileSync(join(tmp, `${name}.gz`), gzipSync(bytes, { level: 9 }));
  }
  rmSync(out, { recursive: true, force: true });
  renameSync(tmp, out);
  return { ...build, wire };
}

if (process.argv[1] && resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  const o = parse(process.argv.slice(2));
  const build = pack(o);
  console.log(`the page is in ${o.out}/: build ${build.id}, ${build.wire} bytes brotli-compressed for the wire`);
}
