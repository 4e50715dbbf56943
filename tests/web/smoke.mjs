// The web build played in headless Chromium: the spine of a session from a fresh profile, a
// second load of the page in that profile which must find the consent answer kept, and the
// pictures of tests/web/pictures.txt on another fresh profile, then a phone: the consent
// answered by touch on a page turned sideways, and found kept by the next load. Started by
// tests/web/smoke.sh:
//   node tests/web/smoke.mjs --build DIR [--pictures DIR] [--timeout SECONDS] [--chromium PATH]
// Exits 1 with the reasons when a check fails, 2 on bad arguments.

import { promises as fs, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { chromium } from 'playwright-core';

import { BlankReason, ColourStats, DecodePng } from './png.mjs';
import { StartServer } from './serve.mjs';

const kHere = path.dirname(fileURLToPath(import.meta.url));
const kRepo = path.resolve(kHere, '..', '..');
const kBuildFiles = ['rubble.html', 'rubble.js', 'rubble.wasm', 'rubble.data'];
// Software WebGL 2 for a machine without a GPU: ANGLE on SwiftShader, which Chromium only uses
// when told it may.
const kChromiumArgs = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

const kExitLine = /^click\s+"Canvas\/Main Menu\/Left Column\/Exit"/;

/// spine.txt for the browser: a page cannot close its tab, so the game hides the exit button;
/// the run checks it is hidden and ends there instead of pressing it.
export function WebSpine(text) {
  const lines = text.split('\n');
  const exit = lines.findIndex((line) => kExitLine.test(line.trim()));
  if (exit < 0) throw new Error('spine.txt no longer presses the exit button; update WebSpine');
  return [
    ...lines.slice(0, exit),
    'dump "Canvas/Main Menu/Left Column/Exit"',
    'quit',
    '',
  ].join('\n');
}

// What the spine must show, in order: each step is the next answer with its key; a dump is
// taken in `scene`, and each of `shown`/`hidden` is an object there active or not in the
// hierarchy; each of `fieldOf` is [object, component type, field, value]; a prefs answer gives
// `value` for `prefs`.
export const kSpine = [
  { dump: 'Consent', hidden: ['Canvas/Returning Panel'] },
  { dump: 'Consent', fieldOf: [['Canvas/Consent Panel/Age Value', 'Text', 'text', '52']] },
  { prefs: 'Accepted', value: 1 },
  { prefs: 'GDPR', value: 1 },
  { dump: 'Gameplay', shown: ['Canvas/Main Menu'] },
  { dump: 'Gameplay', shown: ['Night Env/Moonlight'] },
  { dump: 'Gameplay', hidden: ['Day Env/Sun'] },
  { dump: 'Gameplay', shown: ['Canvas/Gameplay UI/Gameplay Buttons'] },
  { dump: 'Gameplay', shown: ['Canvas/Pause Menu'], fields: { timeScale: 0 } },
  { prefs: 'Debris', value: 2 },
  {
    dump: 'Gameplay',
    fieldOf: [
      ['Canvas/Pause Menu/Panel/Debris/Medium', 'Image', 'sprite', 'ui/buttonSecondary'],
      ['Canvas/Pause Menu/Panel/Debris/High', 'Image', 'sprite', 'ui/buttonPrimary'],
    ],
  },
  { dump: 'Gameplay', hidden: ['Canvas/Pause Menu'], fields: { timeScale: 1 } },
  { prefs: 'SoundOff', value: 1 },
  {
    dump: 'Gameplay',
    shown: ['Canvas/Gameplay UI/Gameplay Buttons/Sound Off'],
    hidden: ['Canvas/Gameplay UI/Gameplay Buttons/Sound On'],
    fields: { masterVolume: 0 },
  },
  { dump: 'Gameplay', hidden: ['Canvas/Gameplay UI'] },
  { prefs: 'MyLevel', value: 3 },
  { prefs: 'DirectPlay', value: 0 },
  { dump: 'Gameplay', shown: ['Canvas/Gameplay UI/Gameplay Buttons'] },
  { dump: 'Gameplay', hidden: ['Canvas/Main Menu'] },
  { dump: 'Gameplay', shown: ['Day Env/Sun'] },
  { dump: 'Gameplay', hidden: ['Night Env/Moonlight'] },
  { dump: 'Gameplay', shown: ['Canvas/Main Menu'] },
  { dump: 'Gameplay', shown: ['Day Env/Sun'] },
  { dump: 'Gameplay', hidden: ['Canvas/Main Menu/Left Column/Exit'] },
];

// returning.txt on the profile the spine ran in: the consent answer was kept, so the consent
// scene shows its loading panel and passes on to the main menu.
export const kReturning = [
  { dump: 'Consent', shown: ['Canvas/Returning Panel'] },
  { dump: 'Gameplay', shown: ['Canvas/Main Menu'] },
];

function FindObject(dump, objectPath) {
  return (dump.objects ?? []).find((object) => object.path === objectPath);
}

/// The faults of `lines` (the runner's answers, parsed) against `steps`, as messages.
export function CheckSteps(lines, steps) {
  const faults = [];
  let at = 0;
  for (const [index, step] of steps.entries()) {
    const key = Object.keys(step)[0];
    const what = key === 'dump' ? `dump in ${step.dump}` : key === 'prefs' ? `prefs ${step.prefs}` : key;
    while (at < lines.length && !(key in lines[at])) ++at;
    if (at >= lines.length) {
      faults.push(`step ${index + 1}: no ${key} answer left (expected ${what})`);
      break;
    }
    const line = lines[at++];
    const where = `step ${index + 1} (frame ${line.frame})`;
    if (key === 'prefs') {
      const { key: name, value } = line.prefs ?? {};
      if (name !== step.prefs || value !== step.value)
        faults.push(`${where}: prefs ${name} = ${JSON.stringify(value)}, expected ${step.prefs} = ${step.value}`);
    } else if (key === 'dump') {
      const dump = line.dump ?? {};
      if (dump.scene !== step.dump) {
        // Nothing else of it can match: the scene is not the one the step is about.
        faults.push(`${where}: a dump in scene ${dump.scene}, expected ${step.dump}`);
        continue;
      }
      for (const [list, wanted] of [[step.shown, true], [step.hidden, false]]) {
        for (const objectPath of list ?? []) {
          const object = FindObject(dump, objectPath);
          if (!object) faults.push(`${where}: no "${objectPath}" in the dump`);
          else if (object.activeInHierarchy !== wanted)
            faults.push(`${where}: "${objectPath}" is ${wanted ? 'hidden' : 'shown'}, expected ${wanted ? 'shown' : 'hidden'}`);
        }
      }
      for (const [objectPath, type, field, value] of step.fieldOf ?? []) {
        const component = FindObject(dump, objectPath)?.components?.find((c) => c.type === type);
        const got = component?.fields?.[field];
        if (got !== value)
          faults.push(`${where}: "${objectPath}" ${type}.${field} ${JSON.stringify(got)}, expected ${JSON.stringify(value)}`);
      }
      for (const [field, value] of Object.entries(step.fields ?? {}))
        if (dump[field] !== value) faults.push(`${where}: ${field} ${JSON.stringify(dump[field])}, expected ${value}`);
    }
  }
  return faults;
}

// The page writes a "quit" line when the game quits, as at the end of its script; the answer
// to a `quit` command comes just before it, and ends a run of a page that writes no more.
const kQuitGraceMs = 3000;
// What the page still does after its last line: it saves the stored settings as it ends.
const kSettleMs = 1000;

/// The runner's answers that are not well formed: not a JSON object, or without "frame" and "time".
function Malformed(texts) {
  return texts.filter((text) => {
    try {
      const line = JSON.parse(text);
      return !(line && typeof line === 'object' && 'frame' in line && 'time' in line);
    } catch {
      return true;
    }
  });
}

const kBrowserPicture = 'browser-last.png';

const kDesktop = { viewport: { width: 1280, height: 720 } };
// A phone held sideways: touch only, two device pixels to a CSS pixel.
const kPhone = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const kPhoneUpright = { width: kPhone.viewport.height, height: kPhone.viewport.width };
// The consent screen's Accept button on the phone's screen, as a share of its width and
// height: the consent panel keeps its place at the right of a landscape screen.
const kAcceptAt = { x: 0.835, y: 0.72 };
// How long the page has to draw the consent screen, and to save the answer once it is given.
const kConsentShownMs = 3000;
const kAnswerSavedMs = 3000;

/// The faults of the canvas against the page's size: it must fill it, at the device's pixels.
export function CanvasFaults(canvas, viewport, scale, when) {
  const faults = [];
  if (Math.round(canvas.width) !== viewport.width || Math.round(canvas.height) !== viewport.height)
    faults.push(`${when}: the canvas shows at ${canvas.width}x${canvas.height}, the page is ${viewport.width}x${viewport.height}`);
  const backing = { width: viewport.width * scale, height: viewport.height * scale };
  if (canvas.pixelWidth !== backing.width || canvas.pixelHeight !== backing.height)
    faults.push(`${when}: the canvas draws ${canvas.pixelWidth}x${canvas.pixelHeight} pixels, expected ${backing.width}x${backing.height}`);
  return faults;
}

/// In the page: the canvas's size on the page and in pixels.
function CanvasSize() {
  const canvas = document.querySelector('canvas');
  const box = canvas.getBoundingClientRect();
  return { width: box.width, height: box.height, pixelWidth: canvas.width, pixelHeight: canvas.height };
}

/// The game as a player on a phone meets it, without a script: the page opens upright, the
/// phone is turned sideways, and the consent screen's Accept button is touched. Resolves to
/// the faults seen: page errors, and a canvas that does not fill the page as it turns. Whether
/// the touch was taken shows in the next load on the same profile.
async function TouchConsent({ url, profile, chromiumPath }) {
  const faults = [];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: kChromiumArgs,
    ...kPhone,
    viewport: kPhoneUpright,
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    page.on('pageerror', (error) => faults.push(`page error: ${String(error?.stack ?? error)}`));
    page.on('crash', () => faults.push('the page crashed'));
    await page.goto(url);
    await page.waitForTimeout(kConsentShownMs);
    faults.push(...CanvasFaults(await page.evaluate(CanvasSize), kPhoneUpright, kPhone.deviceScaleFactor, 'upright'));
    await page.setViewportSize(kPhone.viewport);
    await page.waitForTimeout(kConsentShownMs);
    faults.push(...CanvasFaults(await page.evaluate(CanvasSize), kPhone.viewport, kPhone.deviceScaleFactor, 'sideways'));
    await page.touchscreen.tap(kPhone.viewport.width * kAcceptAt.x, kPhone.viewport.height * kAcceptAt.y);
    await page.waitForTimeout(kAnswerSavedMs);
  } finally {
    await context.close();
  }
  return faults;
}

/// In the page: a file of the game's file system, in base64.
function ReadPageFile(name) {
  /* global FS */
  const bytes = FS.readFile(name);
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(text);
}

/// Loads `url` in a browser on `profile` and gathers the console until the run's end or
/// `timeout` seconds; takes a picture of the canvas into `pictures` at each answered
/// "screenshot" command. Resolves to what it saw.
async function Play({ url, profile, chromiumPath, timeout, pictures, device = kDesktop }) {
  const run = { lines: [], texts: [], other: [], pageErrors: [], httpErrors: [], shots: [], ended: false, firstLineMs: null };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: kChromiumArgs,
    ...device,
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    const started = Date.now();
    let end;
    const ended = new Promise((resolve) => (end = resolve));
    const shooting = [];
    page.on('response', (response) => {
      // The browser asks for an icon the page does not have; any other miss is the build's.
      if (response.status() >= 400 && !response.url().endsWith('/favicon.ico'))
        run.httpErrors.push(`${response.status()} ${response.url()}`);
    });
    page.on('pageerror', (error) => run.pageErrors.push(String(error?.stack ?? error)));
    page.on('crash', () => {
      run.pageErrors.push('the page crashed');
      end();
    });
    page.on('console', (message) => {
      const text = message.text();
      let line = null;
      try {
        line = JSON.parse(text);
      } catch {
        // Not the runner's: the browser's or Emscripten's own words.
      }
      // Any JSON object is the runner's: neither the browser nor Emscripten writes one.
      if (!line || typeof line !== 'object' || Array.isArray(line)) {
        const from = message.location()?.url ?? '';
        if (!from.endsWith('/favicon.ico')) run.other.push(`${message.type()}: ${text}${from ? ` (${from})` : ''}`);
        return;
      }
      run.firstLineMs ??= Date.now() - started;
      run.texts.push(text);
      run.lines.push(line);
      const shot = typeof line.ok === 'string' && /^screenshot\s+(\S+)/.exec(line.ok);
      if (shot && pictures) {
        // The game wrote the frame it drew into the page's memory; a picture the browser takes
        // now would come some commands later, as the page runs one a frame meanwhile.
        const file = path.join(pictures, path.basename(shot[1]));
        shooting.push(
          page.evaluate(ReadPageFile, shot[1])
            .then((base64) => fs.writeFile(file, Buffer.from(base64, 'base64')))
            .then(() => run.shots.push(file))
            .catch((error) => run.pageErrors.push(`picture ${shot[1]}: ${error.message}`)),
        );
      }
      if ('quit' in line) end();
      else if (line.ok === 'quit') setTimeout(end, kQuitGraceMs);
    });
    await page.goto(url, { timeout: timeout * 1000 });
    let timer;
    const late = new Promise((resolve) => (timer = setTimeout(resolve, timeout * 1000, 'timeout')));
    run.ended = (await Promise.race([ended.then(() => 'ended'), late])) === 'ended';
    clearTimeout(timer);
    if (run.ended) await page.waitForTimeout(kSettleMs);
    await Promise.all(shooting);
    if (run.ended && pictures) {
      // What the browser shows of the canvas when the run is over, composited as a player sees it.
      const file = path.join(pictures, kBrowserPicture);
      await page.screenshot({ path: file, timeout: 60000 }).then(
        () => run.shots.push(file),
        (error) => run.pageErrors.push(`picture ${kBrowserPicture}: ${error.message}`),
      );
    }
    run.seconds = (Date.now() - started) / 1000;
  } finally {
    await context.close();
  }
  return run;
}

/// The faults every run shares: page errors, malformed or "error" answers, no end.
function RunFaults(run, timeout) {
  const faults = [];
  if (!run.ended) {
    const last = run.texts.at(-1)?.slice(0, 200);
    faults.push(`no end of the run (a "quit" line) within ${timeout} s (${run.lines.length} runner lines; last: ${last ?? 'none'})`);
  }
  for (const error of run.pageErrors) faults.push(`page error: ${error}`);
  for (const error of run.httpErrors) faults.push(`HTTP ${error}`);
  for (const text of Malformed(run.texts)) faults.push(`malformed runner line: ${text}`);
  for (const line of run.lines) if ('error' in line) faults.push(`error at frame ${line.frame}: ${line.error}`);
  const quit = run.lines.findIndex((line) => 'quit' in line);
  if (quit >= 0 && quit !== run.lines.length - 1) faults.push('runner lines after the "quit" line');
  return faults;
}

async function PictureFaults(files) {
  const faults = [];
  const notes = [];
  for (const file of files) {
    try {
      const picture = DecodePng(await fs.readFile(file));
      const reason = BlankReason(picture);
      const { colours } = ColourStats(picture);
      if (reason) faults.push(`${path.basename(file)} looks blank: ${reason}`);
      notes.push(`${path.basename(file)} ${picture.width}x${picture.height}, ${colours} colours`);
    } catch (error) {
      faults.push(`${path.basename(file)}: ${error.message}`);
    }
  }
  return { faults, notes };
}

async function Main() {
  const { values } = parseArgs({
    options: {
      build: { type: 'string', default: path.join(kRepo, 'build', 'web') },
      pictures: { type: 'string' },
      timeout: { type: 'string', default: '600' },
      chromium: { type: 'string', default: '/usr/bin/chromium' },
      verbose: { type: 'boolean', default: false },
    },
  });
  const build = path.resolve(values.build);
  const timeout = Number(values.timeout);
  if (!(timeout > 0)) throw new UsageError(`--timeout ${values.timeout}: not a number of seconds`);
  const missing = kBuildFiles.filter((file) => !existsSync(path.join(build, file)));
  if (missing.length) throw new UsageError(`${build} is not a web build: no ${missing.join(', ')}`);
  if (!existsSync(values.chromium)) throw new UsageError(`no Chromium at ${values.chromium}`);

  const temp = await fs.mkdtemp(path.join(os.tmpdir(), 'rubble-web-'));
  const pictures = path.resolve(values.pictures ?? path.join(temp, 'pictures'));
  await fs.mkdir(pictures, { recursive: true });
  const scripts = path.join(temp, 'scripts');
  await fs.mkdir(scripts);
  await fs.writeFile(
    path.join(scripts, 'spine.txt'),
    WebSpine(await fs.readFile(path.join(kRepo, 'tests', 'scenario', 'spine.txt'), 'utf8')),
  );

  const { server, url } = await StartServer({
    '/': build,
    '/scenario/': path.join(kRepo, 'tests', 'scenario'),
    '/web/': kHere,
    '/run/': scripts,
  });
  const plays = [
    { name: 'spine', script: 'run/spine.txt', profile: 'fresh', steps: kSpine },
    { name: 'returning', script: 'scenario/returning.txt', profile: 'fresh', steps: kReturning },
    { name: 'pictures', script: 'web/pictures.txt', profile: 'pictures', steps: [], pictures },
    // On a phone: the consent answer given by touch, then found kept by the next load.
    { name: 'phone touch', touch: true, profile: 'phone' },
    { name: 'phone returning', script: 'scenario/returning.txt', profile: 'phone', steps: kReturning, device: kPhone },
  ];
  const summary = [];
  let failed = false;
  try {
    for (const play of plays) {
      if (play.touch) {
        const started = Date.now();
        const faults = await TouchConsent({ url: `${url}rubble.html`, profile: path.join(temp, `profile-${play.profile}`), chromiumPath: values.chromium });
        summary.push(`${faults.length ? 'FAIL' : 'ok  '} ${play.name}: ${((Date.now() - started) / 1000).toFixed(1)} s in all`);
        for (const fault of faults) summary.push(`       ${fault}`);
        failed ||= faults.length > 0;
        continue;
      }
      const run = await Play({
        url: `${url}rubble.html?script=${encodeURIComponent(play.script)}`,
        profile: path.join(temp, `profile-${play.profile}`),
        chromiumPath: values.chromium,
        timeout,
        pictures: play.pictures,
        device: play.device,
      });
      const faults = [...RunFaults(run, timeout), ...CheckSteps(run.lines, play.steps)];
      let notes = [];
      if (play.pictures) {
        const expected = (await fs.readFile(path.join(kHere, 'pictures.txt'), 'utf8'))
          .split('\n').filter((line) => /^screenshot\s/.test(line.trim())).length + 1; // and the browser's
        if (run.shots.length !== expected) faults.push(`${run.shots.length} pictures taken of ${expected}`);
        const checked = await PictureFaults(run.shots.sort());
        faults.push(...checked.faults);
        notes = checked.notes;
      }
      const first = run.firstLineMs === null ? 'no line' : `first line after ${(run.firstLineMs / 1000).toFixed(1)} s`;
      summary.push(`${faults.length ? 'FAIL' : 'ok  '} ${play.name}: ${run.lines.length} lines, ${first}, ${run.seconds.toFixed(1)} s in all`);
      for (const note of notes) summary.push(`       ${note}`);
      for (const fault of faults) summary.push(`       ${fault}`);
      if (faults.length) {
        failed = true;
        // What the browser said besides the runner, which often tells why.
        const other = values.verbose ? run.other : run.other.slice(-15);
        if (other.length) summary.push('       the browser said:', ...other.map((text) => `         ${text}`));
      } else if (values.verbose) {
        summary.push(...run.other.map((text) => `         ${text}`));
      }
    }
  } finally {
    server.close();
  }
  console.log(summary.join('\n'));
  console.log(`pictures in ${pictures}`);
  if (failed) {
    console.error('web smoke test: FAILED');
    return 1;
  }
  console.log('web smoke test: passed');
  await fs.rm(path.join(temp, 'profile-fresh'), { recursive: true, force: true });
  await fs.rm(path.join(temp, 'profile-pictures'), { recursive: true, force: true });
  await fs.rm(path.join(temp, 'profile-phone'), { recursive: true, force: true });
  return 0;
}

class UsageError extends Error {}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  Main().then(
    (code) => process.exit(code),
    (error) => {
      console.error(`web smoke test: ${error.message}`);
      process.exit(error instanceof UsageError ? 2 : 1);
    },
  );
}
