// The web edition in headless Chromium, against the native program's offline recording.
//
//   node web_test.mjs --web build/web --native build/yuletide [--live-seconds 5]
//
// Each check prints one line; the exit code is the number of failed checks.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(
    process.argv.slice(2).reduce((pairs, word, i, all) => (i % 2 ? pairs : [...pairs, [word.replace(/^--/, ''), all[i + 1]]]), []));
const webDir      = path.resolve(args.web || 'build/web');
const nativeBin   = path.resolve(args.native || 'build/yuletide');
const liveSeconds = Number(args['live-seconds'] || 5);
const chromium    = args.chromium || '/usr/bin/chromium';
const work        = fs.mkdtempSync(path.join(os.tmpdir(), 'yuletide-web-'));
const AssetNames  = ['1apple0.pcx', '1apple1.pcx', 'kv8logo.pcx', 'tavin.pcx', 'fun2.mod'];
const CardRate    = 30870;
const RetraceSeconds = 800 * 449 / 25175000;

let failures = 0;
function Check(name, ok, detail = '')
{
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
    if (!ok) {
        ++failures;
    }
}

// ---- The native reference ------------------------------------------------------------------

function Fnv(hash, bytes)
{
    for (let i = 0; i < bytes.length; ++i) {
        hash = Math.imul(hash ^ bytes[i], 16777619);
    }
    return hash;
}
const FnvStart = 0x811C9DC5 | 0;

// Runs the native program in a folder holding `files` (name -> bytes); returns its exit code and
// last line of output.
function RunNative(name, files, extra, env = {})
{
    const folder = path.join(work, name);
    fs.mkdirSync(folder, {recursive: true});
    for (const [file, bytes] of files) {
        fs.writeFileSync(path.join(folder, file), bytes);
    }
    try {
        const out = execFileSync(nativeBin, extra, {cwd: folder, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
                                                    env: {...process.env, ...env}});
        return {code: 0, line: out.trim().split('\n').pop() || '', folder};
    } catch (error) {
        const text = (error.stderr || '') + (error.stdout || '');
        return {code: error.status, line: text.trim().split(/\r?\n/).pop(), folder};
    }
}

// An indexed PNG of the recording as RGBA bytes through its palette.
function DecodeIndexedPng(file)
{
    const png = fs.readFileSync(file);
    let at = 8, width = 0, height = 0, palette = null;
    const idat = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at);
        const type   = png.toString('latin1', at + 4, at + 8);
        const data   = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width  = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
        } else if (type === 'PLTE') {
            palette = data;
        } else if (type === 'IDAT') {
            idat.push(data);
        }
        at += 12 + length;
    }
    const raw  = zlib.inflateSync(Buffer.concat(idat));
    const rows = Buffer.alloc(width * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (width + 1)];
        for (let x = 0; x < width; ++x) {
            const a = x > 0 ? rows[y * width + x - 1] : 0;
            const b = y > 0 ? rows[(y - 1) * width + x] : 0;
            const c = x > 0 && y > 0 ? rows[(y - 1) * width + x - 1] : 0;
            const p = a + b - c;
            const predictor = [0, a, b, (a + b) >> 1,
                Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c][filter];
            rows[y * width + x] = (raw[y * (width + 1) + 1 + x] + predictor) & 0xFF;
        }
    }
    const rgba = new Uint8Array(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        rgba.set([palette[3 * rows[i]], palette[3 * rows[i] + 1], palette[3 * rows[i] + 2], 255], 4 * i);
    }
    return rgba;
}

function WavSamples(file)
{
    const wav = fs.readFileSync(file);
    let at = 12;
    while (wav.toString('latin1', at, at + 4) !== 'data') {
        at += 8 + wav.readUInt32LE(at + 4);
    }
    return wav.subarray(at + 8, at + 8 + wav.readUInt32LE(at + 4));
}

function FrameCount(recording)
{
    return fs.readFileSync(path.join(recording, 'frames.tsv'), 'utf8').trim().split('\n').length - 1;
}

// ---- The page ------------------------------------------------------------------------------

// A static server for the page; under /missing/ the picture tavin.pcx is not there.
function Serve()
{
    const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const missing = name.startsWith('/missing/');
        name = name.replace(/^\/missing/, '').replace(/^\/$/, '/index.html');
        const file = path.join(webDir, path.normalize(name));
        if (!file.startsWith(webDir) || (missing && name === '/tavin.pcx') || !fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function OpenPage(browser, url, testSettings)
{
    const page   = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => { if (message.type() === 'error') { errors.push(message.text()); } });
    await page.evaluateOnNewDocument((settings) => { window.yuletideTest = settings; }, testSettings);
    await page.setViewport({width: 800, height: 600});
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready', {timeout: 20000});
    return {page, errors};
}

const Status = (page) => page.evaluate(() => window.yuletideTest.status());
const WaitEnded = (page, timeout) => page.waitForFunction(
    () => ['ended', 'failed'].includes(document.body.dataset.state), {timeout, polling: 100});

// ---- The checks ----------------------------------------------------------------------------

// Frames at several points of every scene (by the recording's player ticks: start-up and
// title, the scroller from 25,000, the worm crawl from 35,000, the worms from 37,000, the pause
// from 50,000, the snow from 57,000, the close at 71,000), and the last frame.
const FramesToCompare = [1, 2, 140, 700, 1400, 1760, 2000, 2460, 2520, 2600, 3200, 3520, 3560, 3700, 4000, 4600, 4900];

async function CheckWholeShow(browser, base, assets)
{
    const native = RunNative('native_full', assets, ['--record', path.join(work, 'full')]);
    const recording = path.join(work, 'full');
    const total  = FrameCount(recording);
    const wav    = WavSamples(path.join(recording, 'audio.wav'));
    const frames = [...FramesToCompare, total];

    const {page, errors} = await OpenPage(browser, base, {unpaced: true, capture: frames});
    const started = Date.now();
    await page.click('#panel');
    await WaitEnded(page, 180000);
    const pageSeconds = (Date.now() - started) / 1000;
    const status = await Status(page);
    const captured = await page.evaluate(() => window.yuletideTest.frames);
    const bad = [];
    for (const number of frames) {
        const got = captured[number];
        const png = path.join(recording, String(number).padStart(6, '0') + '.png');
        if (!got) {
            bad.push(`${number}: not drawn`);
            continue;
        }
        const pictureHash = Fnv(FnvStart, DecodeIndexedPng(png)) >>> 0;
        const audioHash   = Fnv(FnvStart, wav.subarray(0, got.audioFrames * 4)) >>> 0;
        if (pictureHash !== got.pictureHash) {
            bad.push(`${number}: picture differs`);
        }
        if (audioHash !== got.audioHash || got.audioFrames * 4 > wav.length) {
            bad.push(`${number}: sound up to it differs`);
        }
    }
    Check('whole show: native exit 0', native.code === 0, native.line);
    Check(`whole show: ${frames.length} frames and the sound up to each equal the recording`, bad.length === 0, bad.join('; '));
    Check('whole show: as many frames and the same sound in all', status.lastFrame === total &&
          status.produced * 4 === wav.length && status.producedHash === (Fnv(FnvStart, wav) >>> 0),
          `${status.lastFrame}/${total} frames, ${status.produced}/${wav.length / 4} card frames`);
    Check('whole show: no page errors', errors.length === 0, errors.join(' | '));
    console.log(`     the whole show unpaced in the page: ${pageSeconds.toFixed(1)} s`);
    await page.close();
}

// Machine time per retrace, best of three runs each on this shared machine: in the page the time
// from a resume to the machine's next yield (the frame and sound hand-over included, no test
// hashing), natively the whole --wav run.
async function MeasureSpeed(browser, base, assets)
{
    let nativeUs = Infinity;
    let pageUs   = Infinity;
    for (let i = 0; i < 3; ++i) {
        const start = process.hrtime.bigint();
        RunNative('native_timing', assets, ['--wav', path.join(work, 'timing.wav')]);
        const retraces = Math.round(71 / RetraceSeconds);
        nativeUs = Math.min(nativeUs, Number(process.hrtime.bigint() - start) / 1e3 / retraces);
        const {page} = await OpenPage(browser, base, {unpaced: true, timing: true});
        await page.click('#panel');
        await WaitEnded(page, 180000);
        const status = await Status(page);
        pageUs = Math.min(pageUs, 1000 * status.stats.busyMs / status.stats.retraces);
        await page.close();
    }
    console.log(`     machine time per retrace: page ${pageUs.toFixed(1)} us, native ${nativeUs.toFixed(1)} us ` +
                `(x${(pageUs / nativeUs).toFixed(2)})`);
}

async function CheckScriptedClick(browser, base, assets)
{
    // The card jumpered elsewhere, in the address as natively in the environment.
    const clickAt  = 10;
    const ultrasnd = '240,3,3,11,5';
    RunNative('native_click', assets, ['--click-at', String(clickAt), '--record', path.join(work, 'click')],
              {ULTRASND: ultrasnd});
    const total = FrameCount(path.join(work, 'click'));
    const wav   = WavSamples(path.join(work, 'click', 'audio.wav'));
    const {page, errors} = await OpenPage(browser, base + '?ultrasnd=' + ultrasnd, {unpaced: true, clickAt});
    await page.click('#panel');
    await WaitEnded(page, 60000);
    const first = await Status(page);
    Check('?ultrasnd= reaches the machine as ULTRASND', first.ultrasnd === ultrasnd, String(first.ultrasnd));
    Check(`click at ${clickAt} s: ends at the native retrace with the same sound`,
          first.state === 'ended' && first.lastFrame === total && first.producedHash === (Fnv(FnvStart, wav) >>> 0),
          `page ${first.lastFrame} frames, native ${total}`);
    // Play again: a new machine from power-on plays the same show again.
    await page.click('#again');
    await page.waitForFunction(() => window.yuletideTest.runs === 2 &&
                               ['ended', 'failed'].includes(document.body.dataset.state), {timeout: 60000});
    const again = await Status(page);
    Check('play again: the same show from power-on', again.lastFrame === first.lastFrame &&
          again.producedHash === first.producedHash && again.state === 'ended');
    Check('click at: no page errors', errors.length === 0, errors.join(' | '));
    await page.close();
}

async function CheckLive(browser, base)
{
    const {page, errors} = await OpenPage(browser, base, {});
    await page.click('#panel');
    await new Promise((resolve) => setTimeout(resolve, liveSeconds * 1000));
    await page.keyboard.press('Escape');
    await WaitEnded(page, 10000);
    const status = await Status(page);
    Check(`live ${liveSeconds} s: Esc ends the show cleanly`, status.state === 'ended' && status.code === 0, status.state);
    // After Esc the worklet drops what was queued; what it played is the start of the card's
    // output, sample for sample.
    const played = await page.evaluate(() => window.yuletideTest.playedPrefixHash());
    Check(`live ${liveSeconds} s: the worklet played the card's output exactly`, played.match,
          `${played.frames} card frames`);
    Check(`live ${liveSeconds} s: no underrun`, status.heard.underruns === 0,
          status.heard.underruns === 0 ? '' :
          `${status.heard.underruns} underruns, the last after ${status.heard.lastUnderrunAt} card frames`);
    const lead = 0.25;
    Check(`live ${liveSeconds} s: machine kept within one retrace of the lead`,
          status.stats.maxAhead <= lead + RetraceSeconds + 1 / CardRate, // a retrace brings 440 or 441 frames
          `ahead ${status.stats.minAhead.toFixed(4)}..${status.stats.maxAhead.toFixed(4)} s`);
    // The page's own time to the first frame: loading until it can start, then from the start
    // click (the viewer's moment, not the page's) to the first frame drawn.
    const firstFrameMs = status.readyMs + (status.firstFrameMs - status.startedMs);
    Check(`live ${liveSeconds} s: first frame drawn within 600 ms of navigation`, firstFrameMs <= 600,
          `${Math.round(firstFrameMs)} ms (ready at ${Math.round(status.readyMs)} ms, first frame ` +
          `${Math.round(status.firstFrameMs - status.startedMs)} ms after the click)`);
    // Sharp scaling in an 800 x 600 window: a 4:3 canvas filling it, prescaled by whole numbers.
    const [width, height, prescaleWidth, prescaleHeight] = status.canvas;
    Check('canvas 4:3 with a whole-number prescale per axis', width === 800 && height === 600 &&
          prescaleWidth === 320 * Math.floor(width / 320) && prescaleHeight === 200 * Math.floor(height / 200),
          status.canvas.join(' '));
    Check(`live ${liveSeconds} s: no page errors`, errors.length === 0, errors.join(' | '));
    await page.close();
}

async function CheckMouseClick(browser, base)
{
    const {page, errors} = await OpenPage(browser, base, {});
    await page.click('#panel');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.mouse.click(400, 300);
    await WaitEnded(page, 20000);
    const status = await Status(page);
    Check('a real click on the canvas ends the show', status.state === 'ended' && status.code === 0,
          `${status.lastFrame} frames`);
    Check('mouse click: no page errors', errors.length === 0, errors.join(' | '));
    await page.close();
}

async function CheckUserFiles(browser, base, assets)
{
    // A picture missing beside the page: the native program's one line, in the page.
    const missing = new Map(assets);
    missing.delete('tavin.pcx');
    const nativeMissing = RunNative('native_missing', missing, ['--wav', path.join(work, 'missing.wav')]);
    let {page, errors} = await OpenPage(browser, base + 'missing/', {unpaced: true});
    await page.click('#panel');
    await WaitEnded(page, 60000);
    let status = await Status(page);
    // Natively the missing picture is found before the show starts, and the line also says how
    // to name another folder; the page has no folders to offer, so it shows the picture loader's
    // own line, as the native program does for a picture that vanishes once the show is running.
    const loaderLine = 'yuletide: cannot open picture "tavin.pcx": No such file or directory';
    Check('missing picture: the native message in the page', nativeMissing.code === 2 &&
          nativeMissing.line.includes('tavin.pcx') && status.state === 'failed' &&
          status.message === loaderLine, `"${status.message}"`);
    // The browser logs the 404 of the missing file itself; anything else is an error.
    const unexpected = errors.filter((text) => !text.startsWith('Failed to load resource'));
    Check('missing picture: no page errors', unexpected.length === 0, unexpected.join(' | '));
    await page.close();

    // Garbage in place of a picture and the module, chosen with the file picker: the page ends
    // as the native program does with them.
    const garbage = Buffer.alloc(3000);
    for (let i = 0; i < garbage.length; ++i) {
        garbage[i] = (i * 7919 + 13) & 0xFF;
    }
    fs.writeFileSync(path.join(work, 'kv8logo.pcx'), garbage);
    fs.writeFileSync(path.join(work, 'fun2.mod'), garbage.subarray(0, 1100));
    const mixed = new Map(assets);
    mixed.set('kv8logo.pcx', garbage);
    mixed.set('fun2.mod', garbage.subarray(0, 1100));
    const nativeGarbage = RunNative('native_garbage', mixed, ['--click-at', '3', '--wav', path.join(work, 'garbage.wav')]);
    ({page, errors} = await OpenPage(browser, base, {unpaced: true, clickAt: 3}));
    const picker = await page.$('#picker');
    await picker.uploadFile(path.join(work, 'kv8logo.pcx'), path.join(work, 'fun2.mod'));
    await page.waitForFunction(() => document.getElementById('chosen').textContent.includes('fun2.mod'));
    await page.click('#panel');
    await WaitEnded(page, 60000);
    status = await Status(page);
    const expected = nativeGarbage.code === 0 ? 'ended' : 'failed';
    Check('garbage files: the page ends as the native program does', status.state === expected &&
          (expected === 'ended' || status.message === nativeGarbage.line),
          `native exit ${nativeGarbage.code} "${nativeGarbage.line}", page ${status.state} "${status.message}"`);
    Check('garbage files: no page errors', errors.length === 0, errors.join(' | '));
    await page.close();
}

async function Main()
{
    const assets = new Map(AssetNames.map((name) => [name, fs.readFileSync(path.join(webDir, name))]));
    const server = await Serve();
    const base   = `http://127.0.0.1:${server.address().port}/`;
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
               '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
               `--user-data-dir=${path.join(work, 'profile')}`],
    });
    try {
        const only = args.only ? args.only.split(',') : null;
        const checks = {whole: () => CheckWholeShow(browser, base, assets),
                        click: () => CheckScriptedClick(browser, base, assets),
                        live: () => CheckLive(browser, base),
                        mouse: () => CheckMouseClick(browser, base),
                        files: () => CheckUserFiles(browser, base, assets),
                        speed: () => MeasureSpeed(browser, base, assets)};
        for (const [name, check] of Object.entries(checks)) {
            if (!only || only.includes(name)) {
                await check();
            }
        }
    } finally {
        await browser.close();
        server.close();
        fs.rmSync(work, {recursive: true, force: true});
    }
}

Main().then(() => process.exit(failures), (error) => {
    console.error('web tests:', error);
    process.exit(failures + 1);
});
