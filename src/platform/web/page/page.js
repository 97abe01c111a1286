// The page: loads the machine (yuletide.js / .wasm) and the five files, runs one machine per show,
// paces it by the sound queued in the audio worklet, draws each frame when its sound is heard,
// and turns the page's input into the machine's queue. The machine calls in through
// Module.page (page_calls.cpp); the page resumes it only from yieldToPage.
'use strict';

const AssetNames  = ['1apple0.pcx', '1apple1.pcx', 'kv8logo.pcx', 'tavin.pcx', 'fun2.mod'];
const CardRate    = 30870; // the GF1's rate with the player's 20 voices
const LeadSeconds = 0.25;  // sound queued ahead of the speakers before the machine waits
const PageEvent   = {LeftDown: 1, LeftUp: 2, RightDown: 3, RightUp: 4, Quit: 5, Key: 0x1000};

// Scan codes for the keys a viewer is likely to press (the show discards keystrokes anyway).
const ScanCodes = {
    Enter: 0x1C, Space: 0x39, Backspace: 0x0E, Tab: 0x0F,
    ArrowUp: 0x48, ArrowDown: 0x50, ArrowLeft: 0x4B, ArrowRight: 0x4D,
};
'QWERTYUIOP'.split('').forEach((c, i) => { ScanCodes['Key' + c] = 0x10 + i; });
'ASDFGHJKL'.split('').forEach((c, i) => { ScanCodes['Key' + c] = 0x1E + i; });
'ZXCVBNM'.split('').forEach((c, i) => { ScanCodes['Key' + c] = 0x2C + i; });
'1234567890'.split('').forEach((c, i) => { ScanCodes['Digit' + c] = 0x02 + i; });

const $ = (id) => document.getElementById(id);
const screenCanvas = $('screen');
const panel  = $('panel');
// A test drives the page through window.yuletideTest (set before the page loads): it may ask
// for frames to be captured, a scripted click, and an unpaced run without sound.
const test = window.yuletideTest || null;

// ---- Loading -------------------------------------------------------------------------------

const served    = new Map(); // the five files beside the page (name -> bytes), those that exist
const userFiles = new Map(); // dropped or chosen files (name -> bytes, or null when unreadable)
let wasmModule  = null;

async function FetchBytes(name)
{
    try {
        const response = await fetch(name);
        return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (error) {
        return null;
    }
}

async function LoadPage()
{
    const [wasm, ...assets] = await Promise.all([FetchBytes('yuletide.wasm'), ...AssetNames.map(FetchBytes)]);
    if (!wasm) {
        throw new Error('yuletide.wasm could not be loaded');
    }
    wasmModule = await WebAssembly.compile(wasm);
    AssetNames.forEach((name, i) => { if (assets[i]) { served.set(name, assets[i]); } });
}

// ---- The picture ---------------------------------------------------------------------------

const frameCanvas   = MakeCanvas(320, 200);
const frameContext  = frameCanvas.getContext('2d');
const frameImage    = frameContext.createImageData(320, 200);
const frameWords    = new Uint32Array(frameImage.data.buffer);
const prescale      = MakeCanvas(320, 200);
const prescaleContext = prescale.getContext('2d');
const screenContext = screenCanvas.getContext('2d');
const palette       = new Uint32Array(256);
let frameShown      = false; // the 320 x 200 canvas holds a frame to scale

function MakeCanvas(width, height)
{
    const canvas  = document.createElement('canvas');
    canvas.width  = width;
    canvas.height = height;
    return canvas;
}

// 6-bit DAC components widened with rounding, as the native window and recordings do.
function Widen(value)
{
    return Math.floor((value * 255 + 31) / 63);
}

// Puts a frame's pixels through its palette into the 320 x 200 canvas.
function PaintFrame(frame)
{
    for (let i = 0; i < 256; ++i) {
        palette[i] = 0xFF000000 | (Widen(frame.dac[3 * i + 2]) << 16) |
                     (Widen(frame.dac[3 * i + 1]) << 8) | Widen(frame.dac[3 * i]);
    }
    for (let i = 0; i < 64000; ++i) {
        frameWords[i] = palette[frame.pixels[i]];
    }
    frameContext.putImageData(frameImage, 0, 0);
}

// Sharp scaling: a whole-number nearest-neighbour prescale per axis, then one smooth step to the
// canvas size, so every source pixel keeps an even size and only its edges are blended.
function PresentFrame(frame)
{
    if (frame) {
        PaintFrame(frame);
        frameShown = true;
    }
    const width  = screenCanvas.width;
    const height = screenCanvas.height;
    const kx     = Math.max(1, Math.floor(width / 320));
    const ky     = Math.max(1, Math.floor(height / 200));
    if (prescale.width !== 320 * kx || prescale.height !== 200 * ky) {
        prescale.width  = 320 * kx;
        prescale.height = 200 * ky;
    }
    prescaleContext.imageSmoothingEnabled = false;
    prescaleContext.drawImage(frameCanvas, 0, 0, prescale.width, prescale.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'high';
    screenContext.drawImage(prescale, 0, 0, width, height);
}

// The canvas: 4:3, centred, as large as the window allows, at the display's pixel density.
function LayOut()
{
    const cssWidth  = Math.min(window.innerWidth, window.innerHeight * 4 / 3);
    const cssHeight = cssWidth * 3 / 4;
    screenCanvas.style.width  = cssWidth + 'px';
    screenCanvas.style.height = cssHeight + 'px';
    const ratio   = window.devicePixelRatio || 1;
    screenCanvas.width  = Math.max(320, Math.round(cssWidth * ratio));
    screenCanvas.height = Math.max(240, Math.round(cssHeight * ratio));
    if (frameShown) {
        PresentFrame(null);
    } else {
        screenContext.fillStyle = '#000';
        screenContext.fillRect(0, 0, screenCanvas.width, screenCanvas.height);
    }
}

// ---- The sound -----------------------------------------------------------------------------

let audioContext = null;
let audioNode    = null;
const heard      = {played: 0, time: 0, underruns: 0, hash: 0};

async function OpenAudio()
{
    if (audioContext) {
        await audioContext.resume();
        return;
    }
    audioContext = new AudioContext({sampleRate: CardRate, latencyHint: 'interactive'});
    await audioContext.audioWorklet.addModule('audio_player.js');
    audioNode = new AudioWorkletNode(audioContext, 'audio-player', {outputChannelCount: [2]});
    audioNode.connect(audioContext.destination);
    audioNode.port.onmessage = (event) => {
        if (run && event.data.show === run.show) { // reports from before the last reset are stale
            Object.assign(heard, event.data);
            Pump();
        }
    };
    await audioContext.resume();
}

// The card frame being heard now: the worklet's count, moved on by the time since its report,
// less the output's latency.
function HeardFrames()
{
    const since   = Math.max(0, audioContext.currentTime - heard.time);
    const latency = audioContext.outputLatency || audioContext.baseLatency || 0;
    return Math.min(heard.played + since * CardRate, run.produced) - latency * CardRate;
}

// ---- One machine per show ------------------------------------------------------------------

let run = null;

function NewRun()
{
    return {
        module: null,
        resume: null,     // resolves the machine's pending yield
        events: [],       // input for the machine's next poll
        frames: [],       // frames waiting for their sound to be heard
        produced: 0,      // card frames handed to the worklet
        quitting: false,
        ended: false,
        lastLine: '',     // the last line the program printed
        sliceStart: 0,    // an unpaced run's current stretch without a break
        breathing: false, // ... and whether it is taking one
        stats: {resumes: 0, maxAhead: 0, minAhead: Infinity, busyMs: 0, retraces: 0},
        producedHash: 0x811C9DC5 | 0,
        samples: [],      // a live test's copy of the sound handed to the worklet
        lastFrame: 0,
    };
}

const pageCalls = {
    // The show's last act is text mode, which natively closes the window: the page blanks the
    // canvas once the sound up to then has been heard.
    videoModeChanged(mode)
    {
        run.graphics = mode === 0x13;
    },

    frame(number, seconds, pixels, dac)
    {
        run.lastFrame = number;
        if (test) {
            CaptureForTest({number, seconds, pixels, dac});
        }
        if (!run.quitting && audioContext && !(test && test.unpaced)) {
            const frame = KeepFrame(number, seconds, pixels, dac);
            run.frames.push(frame);
            // A hidden page draws nothing; frames older than the lead are overdue anyway.
            if (run.frames.length > 64) {
                spareFrames.push(run.frames.shift());
            }
        }
    },

    audio(samples, rate)
    {
        if (rate !== CardRate) {
            samples = Resample(samples, rate, CardRate);
        }
        const frames = samples.length / 2;
        if (test && !test.timing) {
            run.producedHash = HashSamples(run.producedHash, samples);
            if (!test.unpaced) {
                run.samples.push(samples.slice());
            }
        }
        run.produced += frames;
        if (audioNode && !run.quitting && !(test && test.unpaced)) {
            const copy = samples.slice(); // its buffer moves to the worklet
            audioNode.port.postMessage({samples: copy}, [copy.buffer]);
        }
    },

    nextEvent()
    {
        return run.events.length > 0 ? run.events.shift() : 0;
    },

    // The machine at a retrace: `wakeUp` resumes it, at once (inside this call) or later from
    // an event once the page wants more.
    yieldToPage(wakeUp)
    {
        const yielding = run;
        if (yielding.resumedAt) {
            yielding.stats.busyMs += performance.now() - yielding.resumedAt;
        }
        ++yielding.stats.retraces;
        yielding.resume = wakeUp;
        Pump();
    },

    showEnded(code)
    {
        run.ended = true;
        run.code  = code;
        run.endedAt = performance.now();
        if (audioNode) {
            audioNode.port.postMessage({finished: true});
        }
        FinishWhenHeard(run);
    },
};

// Frames waiting to be drawn are copies out of the machine's memory, in buffers used again once
// drawn: allocating 64 KB per retrace would keep the garbage collector busy.
const spareFrames = [];

function KeepFrame(number, seconds, pixels, dac)
{
    const frame = spareFrames.pop() ||
                  {pixels: new Uint8Array(pixels.length), dac: new Uint8Array(dac.length)};
    frame.number  = number;
    frame.seconds = seconds;
    frame.pixels.set(pixels);
    frame.dac.set(dac);
    return frame;
}

// Another rate than the card's usual one (a module with more voices): linear steps to it.
function Resample(samples, from, to)
{
    const frames = Math.floor(samples.length / 2 * to / from);
    const out    = new Float32Array(frames * 2);
    for (let i = 0; i < frames; ++i) {
        const at   = i * from / to;
        const k    = Math.floor(at);
        const next = Math.min(k + 1, samples.length / 2 - 1);
        const t    = at - k;
        out[2 * i]     = samples[2 * k] * (1 - t) + samples[2 * next] * t;
        out[2 * i + 1] = samples[2 * k + 1] * (1 - t) + samples[2 * next + 1] * t;
    }
    return out;
}

// Resumes the machine while less than the lead is queued (at once when unpaced or quitting). An
// unpaced run lets the browser breathe every 50 ms so the page stays responsive.
function Pump()
{
    const current = run;
    if (!current || !current.resume) {
        return;
    }
    const unpaced = current.quitting || (test && test.unpaced) || !audioContext;
    if (!unpaced) {
        const ahead = (current.produced - heard.played) / CardRate;
        if (ahead >= LeadSeconds) {
            if (current.stats.resumes > 0) {
                current.stats.maxAhead = Math.max(current.stats.maxAhead, ahead);
                current.stats.minAhead = Math.min(current.stats.minAhead, ahead);
            }
            return; // the worklet's next report pumps again
        }
    }
    if (unpaced && performance.now() - current.sliceStart > 50) {
        if (!current.breathing) {
            current.breathing = true;
            const channel = new MessageChannel(); // a task, not a microtask: input gets through
            channel.port1.onmessage = () => {
                current.breathing  = false;
                current.sliceStart = performance.now();
                Pump();
            };
            channel.port2.postMessage(null);
        }
        return;
    }
    const resume   = current.resume;
    current.resume = null;
    ++current.stats.resumes;
    current.resumedAt = performance.now();
    resume();
}

function Draw()
{
    requestAnimationFrame(Draw);
    if (!run || run.frames.length === 0 || !audioContext) {
        return;
    }
    const now = HeardFrames() / CardRate;
    let due   = null;
    while (run.frames.length > 0 && run.frames[0].seconds <= now) {
        if (due) {
            spareFrames.push(due);
        }
        due = run.frames.shift();
    }
    if (due) {
        PresentFrame(due);
        spareFrames.push(due);
        if (!run.firstFrameAt) {
            run.firstFrameAt = performance.now();
        }
    }
}

// After the show: the end screen once the last sound has been heard.
function FinishWhenHeard(ended)
{
    const drained = !audioContext || ended.quitting || (test && test.unpaced) ||
                    heard.played >= ended.produced;
    if (!drained && performance.now() - ended.endedAt < 2000) {
        setTimeout(() => FinishWhenHeard(ended), 20);
        return;
    }
    if (run !== ended) {
        return;
    }
    ended.frames = [];
    if (!ended.graphics) {
        frameShown = false;
        LayOut();
    }
    if (ended.code === -1) {
        ShowPanel('The show stopped', ended.lastLine || 'the program ended with an error');
    } else {
        ShowPanel('The show is over', '');
    }
    $('again').hidden = false;
    document.body.dataset.state = ended.code === -1 ? 'failed' : 'ended';
    if (audioContext) {
        audioContext.suspend(); // nothing to play until the next show
    }
}

function ShowPanel(title, message)
{
    $('title').textContent   = title;
    $('message').textContent = message;
    panel.hidden             = false;
    document.body.classList.remove('idle');
}

// The five files the machine sees: the user's where given, else those served beside the page.
function FilesForShow()
{
    const files = new Map(served);
    for (const [name, bytes] of userFiles) {
        if (bytes) {
            files.set(name, bytes);
        } else {
            files.delete(name); // unreadable: the program finds no such file
        }
    }
    return files;
}

function UltrasndFromUrl()
{
    const value = new URLSearchParams(location.search).get('ultrasnd');
    return value && /^[0-9A-Fa-f,]{1,40}$/.test(value) ? value : null;
}

async function StartShow()
{
    panel.hidden = true;
    $('again').hidden = true;
    document.body.dataset.state = 'playing';
    WakePointer();
    if (!(test && test.unpaced)) {
        await OpenAudio();
    }
    const show = run ? run.show + 1 : 1;
    run        = NewRun();
    run.show   = show;
    if (audioNode) {
        audioNode.port.postMessage({reset: show});
        window.audioAt = performance.now();
        Object.assign(heard, {played: 0, time: audioContext.currentTime, underruns: 0, hash: 0});
    }
    if (test) {
        test.runs = (test.runs || 0) + 1;
    }
    run.startedAt = performance.now();
    const current = run;
    const files   = FilesForShow();
    const ultrasnd = UltrasndFromUrl();
    const module  = await Yuletide({
        page: pageCalls,
        print: (line) => { current.lastLine = line.replace(/\r$/, ''); },
        printErr: (line) => { current.lastLine = line; },
        preRun: [(m) => {
            for (const [name, bytes] of files) {
                m.FS.writeFile('/' + name, bytes);
            }
            if (ultrasnd) {
                m.ENV.ULTRASND = ultrasnd;
            }
        }],
        instantiateWasm: (imports, receive) => {
            WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance));
            return {};
        },
        quit: (status, toThrow) => { throw toThrow; },
        onAbort: (what) => Fail(String(what)),
    });
    current.module = module;
    const clickAt  = test && test.clickAt !== undefined ? ['--click-at', String(test.clickAt)] : [];
    current.sliceStart = performance.now();
    current.mainAt = performance.now();
    module.callMain(clickAt);
}

function Fail(message)
{
    if (run) {
        run.ended = true;
        run.code  = -1;
    }
    ShowPanel('The show stopped', message);
    $('again').hidden = false;
    document.body.dataset.state = 'failed';
}

// ---- Tests ---------------------------------------------------------------------------------

function ToSample16(value)
{
    // In single precision step by step, as the writer computes it.
    const clipped = Math.fround(Math.max(-1, Math.min(1, value)) * 32767);
    return Math.trunc(Math.fround(clipped + (clipped < 0 ? -0.5 : 0.5)));
}

function HashSamples(hash, samples)
{
    for (let i = 0; i < samples.length; ++i) {
        const sample = ToSample16(samples[i]);
        hash = Math.imul(hash ^ (sample & 0xFF), 16777619);
        hash = Math.imul(hash ^ ((sample >> 8) & 0xFF), 16777619);
    }
    return hash;
}

// A captured frame: its picture as drawn (the 320 x 200 canvas read back), hashed, and the hash
// of the sound made up to it.
function CaptureForTest(frame)
{
    if (!test.capture || !test.capture.includes(frame.number)) {
        return;
    }
    PresentFrame(frame);
    const rgba = frameContext.getImageData(0, 0, 320, 200).data;
    let hash   = 0x811C9DC5 | 0;
    for (let i = 0; i < rgba.length; ++i) {
        hash = Math.imul(hash ^ rgba[i], 16777619);
    }
    test.frames = test.frames || {};
    test.frames[frame.number] = {
        pictureHash: hash >>> 0, audioFrames: run.produced, audioHash: run.producedHash >>> 0,
    };
}

if (test) {
    test.status = () => ({
        state: document.body.dataset.state, lastFrame: run && run.lastFrame,
        produced: run && run.produced, producedHash: run && (run.producedHash >>> 0),
        code: run && run.code, message: $('message').textContent, heard: {...heard},
        ultrasnd: run && run.module && run.module.ENV.ULTRASND,
        stats: run && run.stats,
        // Milestones, in ms since navigation.
        firstFrameMs: run && run.firstFrameAt, readyMs: window.readyAt,
        startedMs: run && run.startedAt, audioMs: window.audioAt, mainMs: run && run.mainAt,
        canvas: [screenCanvas.width, screenCanvas.height, prescale.width, prescale.height],
    });
    // Whether the worklet's hash of what it played equals the hash of as much of the sound the
    // machine made.
    test.playedPrefixHash = () => {
        let hash   = 0x811C9DC5 | 0;
        let frames = heard.played;
        for (const chunk of run.samples) {
            const part = chunk.subarray(0, Math.min(chunk.length, frames * 2));
            hash = HashSamples(hash, part);
            frames -= part.length / 2;
        }
        return {match: frames === 0 && (hash >>> 0) === heard.hash, frames: heard.played};
    };
}

// ---- Input ---------------------------------------------------------------------------------

function Queue(event)
{
    if (event !== 0 && run && !run.ended) {
        run.events.push(event);
    }
}

function EndShow()
{
    if (run && !run.ended && !run.quitting) {
        Queue(PageEvent.Quit);
        run.quitting = true;
        run.frames   = [];
        if (audioNode) {
            audioNode.port.postMessage({stop: true});
        }
        Pump();
    }
}

function ToggleFullscreen()
{
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else {
        document.documentElement.requestFullscreen().catch(() => {});
    }
}

screenCanvas.addEventListener('mousedown', (e) => {
    Queue(e.button === 0 ? PageEvent.LeftDown : e.button === 2 ? PageEvent.RightDown : 0);
});
window.addEventListener('mouseup', (e) => {
    Queue(e.button === 0 ? PageEvent.LeftUp : e.button === 2 ? PageEvent.RightUp : 0);
});
screenCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
screenCanvas.addEventListener('dblclick', ToggleFullscreen);
$('fullscreen').addEventListener('click', ToggleFullscreen);
window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
        EndShow();
    } else if (e.key === 'F11') {
        e.preventDefault();
        ToggleFullscreen();
    } else if (!e.repeat && !e.ctrlKey && !e.metaKey && !e.altKey) {
        Queue(PageEvent.Key | (ScanCodes[e.code] || 0));
    }
});
window.addEventListener('resize', LayOut);
// The fullscreen button and the pointer step aside while the mouse rests during the show.
let idleTimer = 0;
function WakePointer()
{
    document.body.classList.remove('idle');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
        if (document.body.dataset.state === 'playing') {
            document.body.classList.add('idle');
        }
    }, 2000);
}
window.addEventListener('mousemove', WakePointer);
document.addEventListener('fullscreenchange', LayOut);

panel.addEventListener('click', (e) => {
    const state = document.body.dataset.state;
    if (e.target.closest('#files') || !wasmModule || state === 'playing') {
        return;
    }
    if (state === 'ready' || e.target === $('again')) {
        StartShow().catch((error) => Fail(String(error)));
    }
});

// ---- Your own files ------------------------------------------------------------------------

async function TakeFiles(list)
{
    const taken = [];
    const other = [];
    for (const file of list) {
        const name = AssetNames.find((asset) => asset === file.name.toLowerCase());
        if (!name) {
            other.push(file.name);
            continue;
        }
        try {
            userFiles.set(name, new Uint8Array(await file.arrayBuffer()));
        } catch (error) {
            userFiles.set(name, null);
        }
        taken.push(name);
    }
    let note = taken.length > 0 ? 'Yours: ' + taken.join(', ') + '.' : '';
    if (other.length > 0) {
        note += ' Not one of the show\'s files: ' + other.join(', ') + '.';
    }
    $('chosen').textContent = note;
    // Browsers allow sound only after a click, so the show with these files starts at the next.
    if (document.body.dataset.state !== 'playing' && taken.length > 0 && wasmModule) {
        document.body.dataset.state = 'ready';
        $('again').hidden = true;
        ShowPanel('Click to start', '');
    }
}

$('picker').addEventListener('change', (e) => TakeFiles(e.target.files));
$('files').addEventListener('click', (e) => e.stopPropagation());
window.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
});
window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
window.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    TakeFiles(e.dataTransfer.files);
});

// Anything that escapes ends in the page's message, never silently.
window.addEventListener('error', (e) => Fail(String(e.message)));
window.addEventListener('unhandledrejection', (e) => {
    e.preventDefault();
    Fail(String(e.reason && e.reason.message || e.reason));
});

// ---- Start ---------------------------------------------------------------------------------

LayOut();
requestAnimationFrame(Draw);
LoadPage().then(() => {
    document.body.dataset.state = 'ready';
    window.readyAt = performance.now();
    ShowPanel('Click to start', '');
}).catch((error) => Fail(String(error.message || error)));
