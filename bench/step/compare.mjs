// The physics step natively and in the browser, one after the other in one run: the native
// program, then the same program built for the web in headless Chromium, and their figures
// side by side. Started by bench/step/compare.sh:
//   node bench/step/compare.mjs --native PROGRAM --web DIR [--repeats N] [--out FILE]
//                               [--chromium PATH] [--timeout SECONDS]
// Exits 1 when either run fails, 2 on bad arguments.

import { execFile } from 'node:child_process';
import { promises as fs } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs, promisify } from 'node:util';

const kHere = path.dirname(fileURLToPath(import.meta.url));
const kWeb = path.resolve(kHere, '..', '..', 'tests', 'web');
// The browser driver installed for the smoke test (tests/web/browser.sh).
const { chromium } = createRequire(path.join(kWeb, 'package.json'))('playwright-core');
const { StartServer } = await import(path.join(kWeb, 'serve.mjs'));

/// The JSON object lines of a run, and whether it reached its "done" line.
export function ParseRun(text) {
  const lines = [];
  for (const raw of text.split('\n')) {
    let line;
    try {
      line = JSON.parse(raw);
    } catch {
      continue;
    }
    if (line && typeof line === 'object' && !Array.isArray(line)) lines.push(line);
  }
  return { cases: lines.filter((line) => 'case' in line), done: lines.some((line) => line.done === true) };
}

async function Native(program, repeats) {
  const { stdout } = await promisify(execFile)(program, ['--repeats', String(repeats)], { maxBuffer: 1 << 20 });
  return ParseRun(stdout);
}

async function Browser(webDir, repeats, chromiumPath, timeout) {
  const { server, url } = await StartServer({ '/': webDir });
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
  try {
    const page = await browser.newPage();
    const said = [];
    const errors = [];
    let finish;
    const finished = new Promise((resolve) => (finish = resolve));
    page.on('pageerror', (error) => {
      errors.push(String(error));
      finish();
    });
    page.on('crash', () => {
      errors.push('the page crashed');
      finish();
    });
    page.on('console', (message) => {
      said.push(message.text());
      if (ParseRun(message.text()).done) finish();
    });
    await page.goto(`${url}bench/physics-step.html?repeats=${repeats}`);
    let timer;
    const late = new Promise((resolve) => (timer = setTimeout(resolve, timeout * 1000)));
    await Promise.race([finished, late]);
    clearTimeout(timer);
    const run = ParseRun(said.join('\n'));
    run.errors = errors;
    run.userAgent = await browser.version();
    return run;
  } finally {
    await browser.close();
    server.close();
  }
}

/// The table of both runs: each case's milliseconds a step natively and in the browser, and
/// how many times slower the browser is.
export function Table(native, browser) {
  const rows = [['case', 'world', 'bodies', 'native ms/step', 'browser ms/step', 'browser / native']];
  for (const ours of native.cases) {
    const theirs = browser.cases.find((line) => line.case === ours.case && line.world === ours.world);
    const ratio = theirs && ours.msPerStep > 0 ? (theirs.msPerStep / ours.msPerStep).toFixed(2) : '-';
    rows.push([ours.case, ours.world, String(ours.bodies), ours.msPerStep.toFixed(3), theirs ? theirs.msPerStep.toFixed(3) : '-', ratio]);
  }
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  return rows.map((row) => row.map((cell, column) => cell.padEnd(widths[column])).join('  ').trimEnd()).join('\n');
}

async function Main() {
  const { values } = parseArgs({
    options: {
      native: { type: 'string' },
      web: { type: 'string' },
      repeats: { type: 'string', default: '5' },
      out: { type: 'string' },
      chromium: { type: 'string', default: '/usr/bin/chromium' },
      timeout: { type: 'string', default: '600' },
    },
  });
  const repeats = Number(values.repeats);
  const timeout = Number(values.timeout);
  if (!values.native || !values.web || !Number.isInteger(repeats) || repeats < 1 || !(timeout > 0)) {
    console.error('usage: compare.mjs --native PROGRAM --web DIR [--repeats N] [--out FILE] [--chromium PATH] [--timeout SECONDS]');
    process.exit(2);
  }
  console.log(`compare: native ${values.native}`);
  const native = await Native(values.native, repeats);
  console.log(`compare: browser ${values.web}/bench/physics-step.html`);
  const browser = await Browser(values.web, repeats, values.chromium, timeout);
  console.log(`\n${repeats} repeats each; Chromium ${browser.userAgent}, one thread on both\n`);
  console.log(Table(native, browser));
  if (values.out) await fs.writeFile(values.out, JSON.stringify({ repeats, native: native.cases, browser: browser.cases }, null, 2) + '\n');

  const faults = [];
  if (!native.done) faults.push('the native run did not finish');
  if (!browser.done) faults.push(`the browser run did not finish within ${timeout} s`);
  for (const error of browser.errors) faults.push(`page error: ${error}`);
  if (native.cases.length !== browser.cases.length) faults.push(`the runs measured ${native.cases.length} and ${browser.cases.length} cases`);
  for (const fault of faults) console.error(`compare: ${fault}`);
  process.exit(faults.length ? 1 : 0);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await Main();
