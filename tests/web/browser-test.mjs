// Drives a built page in Debian's Chromium: serves PAGE_DIR on 127.0.0.1, opens it headless, runs the steps
// of CHECKS (a JSON file) and reports each one.
//   node browser-test.mjs PAGE_DIR CHECKS.json [--shots DIR] [--url URL] [--verbose]
//
// CHECKS: { "name", "viewport": {"width", "height"} or "viewports": [{"width", "height", "layout"}, ...] (the
// steps run once in each, in a fresh browser), "design": [w, h] (the canvas units the steps use;
// default the canvas's own size), "query": "args=..." (page URL query), "timeoutMs" (each wait),
// "failOn": [regex, ...] (a console line that fails the run at once), "steps": [...] } where a step is
//   {"do": "start"}                                   wait until the page is ready, tap its start overlay
//   {"do": "log", "match": regex, "ranges": [[lo, hi], ...], "near": [x, y], "within": d}
//        wait for the next console line matching; captured numbers inside the ranges, or (x, y) near a point
//        ("seen": true: any line since the page opened, leaving the order of the others alone)
//   {"do": "noLog", "match": regex, "forMs": ms}      no further line matches for that long
//   {"do": "tap", "at": [x, y], "with": "mouse" | "touch"}
//   {"do": "drag", "path": [[x, y], ...], "with": "mouse" | "touch", "moves": n, "moveMs": ms}
//        press at the first point, n moves (default 8) along each leg to the next point, release at the last
//   {"do": "pixels", "points": [{"at": [x, y], "rgb": [r, g, b]} or {"at": [x, y], "not": [r, g, b]}],
//    "tolerance": t, "timeoutMs": ms}
//        colours on screen (or a colour gone from there); with timeoutMs, looked at again until they hold;
//        "name" labels the screenshot kept with --shots
//   {"do": "shot", "name": text}                      keeps a screenshot (with --shots)
//   {"do": "audio", "state": "running"}               every AudioContext of the page is in that state
//   {"do": "wait", "ms": ms}
//   {"do": "layout"}                                  the page chose the viewport's "layout" (plain or tall)
//   {"do": "round", "at": [x, y], "rgb": [r, g, b], "reach": d, "within": f, "timeoutMs": ms}
//        along the row and the column through the point (up to d design units away), the pixels of that
//        colour span a width and a height within the fraction f of each other: a round face stays round
//   {"do": "room", "timeoutMs": ms}                   the picture has its layout's shape (within 5 %), fills
//        the viewport one way, the canvas is drawn at the device's pixels (up to the page's cap), and every
//        bar beside the picture continues its edge: a bar's pixels have the colour of the picture's edge
//        in the same row or column (never black)
//   {"do": "offline", "offline": bool}                the browser's network off (or on again)
//   {"do": "reload"}                                  reloads the page (the steps go on from its start)
//   {"do": "resize", "width": w, "height": h}         the window takes that size (a phone turned round)
//   {"do": "installable"}                             Chromium finds nothing that keeps the page from being
//        installed (manifest, icons, service worker)
//   {"do": "bytes", "max": n}                         the page has fetched at most n bytes so far (as
//        transferred, by Chromium's network log)
//   {"do": "onlySite", "files": [path, ...], "site": [file, ...]}
//        the server answers none of the paths (the build folder's files) and serves the site files; the
//        site folder holds nothing but them and the packs of packs.json
//   {"do": "sentOnce", "except": [file, ...]}
//        the server has sent no file whole more than once but those named (a file the browser holds is
//        asked about and answered "not modified")
//   {"do": "backing", "scale": s}                     the canvas's pixels are its CSS size times s (default:
//        the viewport's "backing", else 1)
// Checks-wide: "deviceScaleFactor" (the device pixel ratio; also per viewport), "storage": "refused" (the
// page's localStorage throws, as in a private window that refuses it), "serviceWorkers": "block" (none
// runs: what a worker serves from its cache never shows among the page's bytes).
// With --url URL the page is opened there (a server already running on PAGE_DIR, as ./web.sh serve is)
// instead of on a server of this script's own.
// Points are in design units from the canvas's top-left corner, mapped through the canvas's box on the page;
// a point may be {"plain": [x, y], "tall": [x, y]}, by the layout the page chose.
// A step may carry "note" (what it is for); it is printed with the step.
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng, pixelAt } from './png.mjs';

const CHROMIUM_FLAGS = [
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
];

// The GPU's own performance notes (a screenshot reads the frame back), not the page's.
const CHROMIUM_NOISE = /^\[\.WebGL-[0-9a-fx]+\]GL Driver Message/;

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.png': 'image/png',
    '.mp3': 'audio/mpeg',
    '.webmanifest': 'application/manifest+json',
};

export function serve(root) {
    const base = resolve(root);
    const server = createServer((req, res) => {
        const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
        let file = normalize(join(base, path));
        if (file !== base && !file.startsWith(base + sep)) {
            res.writeHead(403).end();
            return;
        }
        if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
        if (!existsSync(file)) {
            console.error(`  server: 404 ${path}`);
            res.writeHead(404).end();
            return;
        }
        // As a plain static host answers: a validator, kept by the browser but asked about each time.
        const stat = statSync(file);
        const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
        const headers = { 'Cache-Control': 'no-cache', ETag: tag, 'Last-Modified': stat.mtime.toUTCString() };
        if (req.headers['if-none-match'] === tag) {
            res.writeHead(304, headers).end();
            return;
        }
        const name = file.slice(base.length + 1);
        server.sent.set(name, (server.sent.get(name) || 0) + 1);
        res.writeHead(200, { ...headers, 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
        res.end(readFileSync(file));
    });
    server.sent = new Map();
    return new Promise((ok, fail) => {
        server.once('error', fail);
        server.listen(0, '127.0.0.1', () => ok(server));
    });
}

export function findChromium() {
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
        } catch {
            // try the next name
        }
    }
    throw new Error('no chromium on PATH');
}

class Console {
    constructor(failOn) {
        this.lines = [];
        this.start = Date.now();
        this.cursor = 0;
        this.failOn = failOn.map((s) => new RegExp(s));
        this.fatal = null;
        this.waiters = new Set();
    }

    push(text) {
        for (const line of String(text).split('\n')) {
            this.lines.push(line);
            if (!this.fatal && this.failOn.some((re) => re.test(line))) this.fatal = line;
        }
        for (const wake of this.waiters) wake();
    }

    // The next line from the cursor that matches, null when none comes in time. Consuming moves the cursor
    // past it, so that lines are expected in the order they come.
    async next(re, timeoutMs, consume = true, fromStart = false) {
        const deadline = Date.now() + timeoutMs;
        let i = fromStart ? 0 : this.cursor;
        for (;;) {
            if (this.fatal) throw new Error(`console: ${this.fatal}`);
            for (; i < this.lines.length; i++) {
                const m = re.exec(this.lines[i]);
                if (m) {
                    if (consume && !fromStart) this.cursor = i + 1;
                    return m;
                }
            }
            const left = deadline - Date.now();
            if (left <= 0) return null;
            await new Promise((wake) => {
                const done = () => {
                    clearTimeout(timer);
                    this.waiters.delete(done);
                    wake();
                };
                const timer = setTimeout(done, Math.min(left, 250));
                this.waiters.add(done);
            });
        }
    }
}

async function pageLayout(page) {
    return (await page.evaluate(() => window.legdoctorShell && window.legdoctorShell.tall)) ? 'tall' : 'plain';
}

// A step's point, which may differ by layout.
async function pointOf(page, at) {
    return Array.isArray(at) ? at : at[await pageLayout(page)];
}

// Where the picture lies on the page: the canvas element, or inside it where the game draws the room
// around the picture itself (shell.box).
async function canvasBox(page, design) {
    const box = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        const shell = window.legdoctorShell;
        const b = shell && shell.drawsRoom && shell.box;
        const element = { cw: c.width, ch: c.height, ew: r.width, eh: r.height, ex: r.left, ey: r.top };
        return b ? { x: b.x, y: b.y, width: b.w, height: b.h, ...element } : { x: r.left, y: r.top, width: r.width, height: r.height, ...element };
    });
    const [dw, dh] = design || [box.cw, box.ch];
    return { ...box, dw, dh, map: ([x, y]) => [box.x + (x * box.width) / dw, box.y + (y * box.height) / dh] };
}

// A screenshot in CSS pixels, whatever the device pixel ratio.
const screenshot = (page) => page.screenshot({ scale: 'css' });

async function frames(page, n) {
    await page.evaluate(
        (count) =>
            new Promise((done) => {
                let left = count;
                const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
                requestAnimationFrame(tick);
            }),
        n,
    );
}

function describe(step) {
    const rest = { ...step };
    delete rest.do;
    delete rest.note;
    const text = `${step.do} ${JSON.stringify(rest)}`;
    return step.note ? `${text}  (${step.note})` : text;
}

// A finger through the browser's own touch input (what a touch screen sends), one point at a time.
class Finger {
    constructor(page) {
        this.page = page;
        this.cdp = null;
    }

    async send(type, at) {
        if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
        const touchPoints = type === 'touchEnd' ? [] : [{ x: at[0], y: at[1], id: 1, radiusX: 1, radiusY: 1, force: 1 }];
        await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    }
}

export async function run(pageDir, checks, { shots = null, verbose = false, url = null } = {}) {
    const viewports = checks.viewports || [checks.viewport || { width: 540, height: 960 }];
    const server = url ? { url, pageDir, close() {} } : await serve(pageDir);
    server.pageDir = pageDir;
    let passed = 0;
    let failed = 0;
    try {
        for (const viewport of viewports) {
            const label = checks.viewports ? `${checks.name || 'page'}-${viewport.width}x${viewport.height}` : checks.name;
            if (checks.viewports) console.log(`--    ${viewport.width} x ${viewport.height}`);
            const r = await runIn(server, { ...checks, name: label, viewport }, { shots, verbose });
            passed += r.passed;
            failed += r.failed;
        }
    } finally {
        server.close();
    }
    return { passed, failed };
}

async function runIn(server, checks, { shots, verbose }) {
    const timeoutMs = checks.timeoutMs || 20000;
    const log = new Console(checks.failOn || []);
    const results = [];
    const base = server.url ? server.url.replace(/\/?$/, '/') : `http://127.0.0.1:${server.address().port}/`;
    const url = `${base}${checks.query ? `?${checks.query}` : ''}`;
    const options = {
        viewport: { width: checks.viewport.width, height: checks.viewport.height },
        deviceScaleFactor: checks.viewport.deviceScaleFactor || checks.deviceScaleFactor || 1,
        hasTouch: true,
        isMobile: false,
        serviceWorkers: checks.serviceWorkers || 'allow',
    };
    // A profile of its own on disk where the checks need one (Chromium installs nothing from incognito).
    const profile = checks.profile ? mkdtempSync(join(tmpdir(), 'ld-browser-')) : null;
    const launch = { executablePath: findChromium(), headless: true, args: CHROMIUM_FLAGS };
    const browser = profile ? null : await chromium.launch(launch);
    const context = profile
        ? await chromium.launchPersistentContext(profile, { ...launch, ...options })
        : await browser.newContext(options);
    let page;
    try {
        page = context.pages()[0] || (await context.newPage());
        page.on('console', (msg) => {
            if (CHROMIUM_NOISE.test(msg.text())) return;
            if (verbose) console.error(`  console ${((Date.now() - log.start) / 1000).toFixed(2)}: ${msg.text()}`);
            log.push(msg.text());
        });
        page.on('pageerror', (error) => log.push(`pageerror: ${error.message}`));
        log.failOn.push(/^pageerror: /, /^shell: failed/);
        if (checks.storage === 'refused') {
            await page.addInitScript(() => {
                const refuse = () => {
                    throw new DOMException('The user denied permission to access the database.', 'SecurityError');
                };
                for (const name of ['getItem', 'setItem', 'removeItem', 'clear', 'key']) Storage.prototype[name] = refuse;
            });
        }
        // Every byte the page's own requests bring, as Chromium counts them on the wire.
        const network = await page.context().newCDPSession(page);
        await network.send('Network.enable');
        page.fetched = { bytes: 0, files: new Map() };
        const urls = new Map();
        network.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
        network.on('Network.loadingFinished', (e) => {
            page.fetched.bytes += e.encodedDataLength;
            const name = new URL(urls.get(e.requestId) || 'http://x/?').pathname;
            page.fetched.files.set(name, (page.fetched.files.get(name) || 0) + e.encodedDataLength);
        });
        page.base = base;
        page.pageDir = server.pageDir;
        page.server = server;
        await page.goto(url);

        let shotCount = 0;
        const finger = new Finger(page);
        for (const step of checks.steps) {
            const name = describe(step);
            try {
                await runStep(page, step, log, checks, timeoutMs, finger, async (image, label) => {
                    if (shots) {
                        mkdirSync(shots, { recursive: true });
                        const file = `${checks.name || 'page'}-${String(++shotCount).padStart(2, '0')}${label ? `-${label}` : ''}.png`;
                        writeFileSync(join(shots, file), image);
                    }
                });
                results.push({ name, ok: true });
                console.log(`ok    ${name}`);
            } catch (error) {
                results.push({ name, ok: false, error: error.message });
                console.log(`FAIL  ${name}: ${error.message}`);
                if (shots) {
                    mkdirSync(shots, { recursive: true });
                    await page.screenshot({ path: join(shots, `${checks.name || 'page'}-failed.png`) }).catch(() => {});
                }
                console.log('  last console lines:');
                for (const line of log.lines.slice(-30)) console.log(`    ${line}`);
                break; // later steps build on this one
            }
        }
    } finally {
        await (browser || context).close();
        if (profile) rmSync(profile, { recursive: true, force: true });
    }
    const failed = results.filter((r) => !r.ok).length + (checks.steps.length - results.length);
    return { passed: results.filter((r) => r.ok).length, failed };
}

// Where the colours at the points differ from the expected ones, in a fresh screenshot.
async function wrongPixels(page, step, checks) {
    await frames(page, 3);
    const png = await screenshot(page);
    const image = decodePng(png);
    const box = await canvasBox(page, checks.design);
    const tolerance = step.tolerance ?? 32;
    const wrong = [];
    for (const point of step.points) {
        const at = await pointOf(page, point.at);
        const [x, y] = box.map(at);
        const got = pixelAt(image, x, y);
        const near = (rgb) => got.every((v, i) => Math.abs(v - rgb[i]) <= tolerance);
        const where = `at ${at} (page ${x.toFixed(0)}, ${y.toFixed(0)}) rgb ${got}`;
        if (point.rgb && !near(point.rgb)) wrong.push(`${where} not ${point.rgb}`);
        if (point.not && near(point.not)) wrong.push(`${where} still ${point.not}`);
    }
    return { wrong, png };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

// The span of pixels near `rgb` along the row and the column through the point.
async function roundness(page, step, checks) {
    await frames(page, 3);
    const png = await screenshot(page);
    const image = decodePng(png);
    const box = await canvasBox(page, checks.design);
    const at = await pointOf(page, step.at);
    const [cx, cy] = box.map(at).map(Math.round);
    const reachX = Math.round(((step.reach ?? 150) * box.width) / box.dw);
    const reachY = Math.round(((step.reach ?? 150) * box.height) / box.dh);
    const tolerance = step.tolerance ?? 24;
    const row = [];
    for (let x = Math.max(0, cx - reachX); x <= Math.min(image.width - 1, cx + reachX); x++) row.push([x, cy]);
    const column = [];
    for (let y = Math.max(0, cy - reachY); y <= Math.min(image.height - 1, cy + reachY); y++) column.push([cx, y]);
    const extent = (points, axis) => {
        const hits = points.filter(([x, y]) => near(pixelAt(image, x, y), step.rgb, tolerance)).map((p) => p[axis]);
        return hits.length ? Math.max(...hits) - Math.min(...hits) + 1 : 0;
    };
    const w = extent(row, 0);
    const h = extent(column, 1);
    const within = step.within ?? 0.07;
    const said = `width ${w} px, height ${h} px (${(w / Math.max(1, h)).toFixed(3)})`;
    if (w < 10 || h < 10) return { wrong: `no face of ${step.rgb} at ${at}: ${said}`, png };
    if (Math.abs(w / h - 1) > within) return { wrong: `not round: ${said}`, png };
    return { wrong: null, png, said };
}

// The canvas's shape and place, and the colours of the room around it.
async function room(page, step, checks) {
    await frames(page, 3);
    const png = await screenshot(page);
    const image = decodePng(png);
    const box = await canvasBox(page, checks.design);
    const { width: vw, height: vh } = page.viewportSize();
    const layout = await pageLayout(page);
    const aspect = layout === 'tall' ? 0.6 : 0.75;
    const shape = box.width / box.height;
    const said = `${layout}: canvas ${box.width} x ${box.height} at (${box.x}, ${box.y}), shape ${shape.toFixed(3)}`;
    if (Math.abs(shape / aspect - 1) > 0.052) return { wrong: `${said}, not within 5 % of ${aspect}`, png };
    const fillsWidth = box.x <= 0.5 && Math.abs(box.x + box.width - vw) <= 1;
    const fillsHeight = box.y <= 0.5 && Math.abs(box.y + box.height - vh) <= 1;
    if (!fillsWidth && !fillsHeight) return { wrong: `${said}: fills the viewport neither way`, png };
    const ratio = await page.evaluate(() => {
        const shell = window.legdoctorShell;
        return Math.min(shell.deviceRatio ? shell.deviceRatio() : window.devicePixelRatio || 1, shell.pixelRatioCap || 2);
    });
    if (Math.abs(box.cw - box.ew * ratio) > 1.5 || Math.abs(box.ch - box.eh * ratio) > 1.5) {
        return { wrong: `${said}: drawn at ${box.cw} x ${box.ch} for ${box.ew} x ${box.eh}, not at ${ratio} pixels a CSS pixel`, png };
    }
    // Each bar continues the picture's edge beside it: a few pixels out, and half way to the window's
    // edge, it has the colour of the picture's outermost pixels in the same row (or column), wherever the
    // edge does not change right there. Never black.
    const x0 = Math.round(box.x), x1 = Math.round(box.x + box.width), y0 = Math.round(box.y), y1 = Math.round(box.y + box.height);
    const bars = [];
    const along = (n, from, to) => Array.from({ length: n }, (_, i) => Math.round(from + ((to - from) * (i + 0.5)) / n));
    if (x0 >= 4) bars.push({ side: 'left', at: along(16, y0, y1).map((y) => ({ inside: [x0 + 1, y], out: [[x0 - 3, y], [x0 >> 1, y]], step: [0, 1] })) });
    if (vw - x1 >= 4) bars.push({ side: 'right', at: along(16, y0, y1).map((y) => ({ inside: [x1 - 2, y], out: [[x1 + 2, y], [(x1 + vw) >> 1, y]], step: [0, 1] })) });
    if (y0 >= 4) bars.push({ side: 'top', at: along(16, x0, x1).map((x) => ({ inside: [x, y0 + 1], out: [[x, y0 - 3], [x, y0 >> 1]], step: [1, 0] })) });
    if (vh - y1 >= 4) bars.push({ side: 'bottom', at: along(16, x0, x1).map((x) => ({ inside: [x, y1 - 2], out: [[x, y1 + 2], [x, (y1 + vh) >> 1]], step: [1, 0] })) });
    const tolerance = step.tolerance ?? 24;
    let looked = 0;
    for (const bar of bars) {
        for (const { inside, out, step: [sx, sy] } of bar.at) {
            const edge = pixelAt(image, ...inside);
            // Where the edge changes within a few pixels, along it or into the picture, filtering blends the
            // bar there: not a fair point.
            const [ix, iy] = [inside[0] - box.x - box.width / 2, inside[1] - box.y - box.height / 2].map(Math.sign);
            const steady =
                [-4, -2, 2, 4].every((k) => near(pixelAt(image, inside[0] + k * sx, inside[1] + k * sy), edge, 8)) &&
                [1, 2].every((k) => near(pixelAt(image, inside[0] - k * ix * sy, inside[1] - k * iy * sx), edge, 8));
            for (const [x, y] of out) {
                const got = pixelAt(image, x, y);
                if (got.reduce((a, b) => a + b, 0) < 90 && edge.reduce((a, b) => a + b, 0) >= 90) {
                    return { wrong: `${said}: the ${bar.side} bar is black at (${x}, ${y})`, png };
                }
                if (!steady) continue;
                looked++;
                if (!near(got, edge, tolerance)) {
                    return { wrong: `${said}: the ${bar.side} bar at (${x}, ${y}) is ${got}, the picture's edge beside it ${edge}`, png };
                }
            }
        }
    }
    if (bars.length && looked < 8) return { wrong: `${said}: the picture's edge changes everywhere; ${looked} points to compare`, png };
    return { wrong: null, png, said: `${said}, bars: ${bars.map((b) => b.side).join(' ') || 'none'}` };
}

async function runStep(page, step, log, checks, timeoutMs, finger, keepShot) {
    switch (step.do) {
        case 'start': {
            if (!(await log.next(/^shell: ready$/, timeoutMs))) throw new Error('the page never became ready');
            await page.click('#overlay');
            if (!(await log.next(/^shell: started (plain|tall)$/, timeoutMs))) throw new Error('tapping the overlay did not start');
            return;
        }
        case 'log': {
            const m = await log.next(new RegExp(step.match), step.timeoutMs || timeoutMs, true, step.seen === true);
            if (!m) throw new Error(`no console line matched within ${step.timeoutMs || timeoutMs} ms`);
            const numbers = m.slice(1).map(Number);
            (step.ranges || []).forEach(([lo, hi], i) => {
                if (!(numbers[i] >= lo && numbers[i] <= hi)) throw new Error(`"${m[0]}": ${numbers[i]} not in [${lo}, ${hi}]`);
            });
            if (step.near) {
                const d = Math.hypot(numbers[0] - step.near[0], numbers[1] - step.near[1]);
                if (!(d <= (step.within ?? 2))) throw new Error(`"${m[0]}" is ${d.toFixed(1)} from ${step.near}`);
            }
            return;
        }
        case 'noLog': {
            const m = await log.next(new RegExp(step.match), step.forMs ?? 500, false);
            if (m) throw new Error(`unexpected console line "${m[0]}"`);
            return;
        }
        case 'tap': {
            const box = await canvasBox(page, checks.design);
            const [x, y] = box.map(await pointOf(page, step.at));
            if (step.with === 'touch') await page.touchscreen.tap(x, y);
            else await page.mouse.click(x, y);
            return;
        }
        case 'drag': {
            const box = await canvasBox(page, checks.design);
            const path = step.path.map(box.map);
            const moves = step.moves ?? 8;
            const pause = () => sleep(step.moveMs ?? 16);
            const touch = step.with === 'touch';
            const press = (at) => (touch ? finger.send('touchStart', at) : page.mouse.move(...at).then(() => page.mouse.down()));
            const moveTo = (at) => (touch ? finger.send('touchMove', at) : page.mouse.move(...at));
            const release = (at) => (touch ? finger.send('touchEnd', at) : page.mouse.up());
            await press(path[0]);
            await pause();
            for (let leg = 1; leg < path.length; leg++) {
                const [x0, y0] = path[leg - 1];
                const [x1, y1] = path[leg];
                for (let i = 1; i <= moves; i++) {
                    await moveTo([x0 + ((x1 - x0) * i) / moves, y0 + ((y1 - y0) * i) / moves]);
                    await pause();
                }
            }
            await release(path[path.length - 1]);
            return;
        }
        case 'pixels': {
            const deadline = Date.now() + (step.timeoutMs ?? 0);
            let seen = await wrongPixels(page, step, checks);
            while (seen.wrong.length && Date.now() < deadline) {
                await sleep(100);
                seen = await wrongPixels(page, step, checks);
            }
            await keepShot(seen.png, step.name);
            if (seen.wrong.length) throw new Error(seen.wrong.join('; '));
            return;
        }
        case 'shot':
            await frames(page, 2);
            await keepShot(await screenshot(page), step.name);
            return;
        case 'audio': {
            const deadline = Date.now() + (step.timeoutMs || timeoutMs);
            let states;
            do {
                states = await page.evaluate(() => window.legdoctorShell.audio.map((c) => c.state));
                if (states.length && states.every((s) => s === step.state)) return;
                await new Promise((r) => setTimeout(r, 100));
            } while (Date.now() < deadline);
            throw new Error(`audio contexts: [${states}]`);
        }
        case 'wait':
            await new Promise((r) => setTimeout(r, step.ms));
            return;
        case 'layout': {
            const got = await pageLayout(page);
            if (got !== (checks.viewport.layout || 'plain')) throw new Error(`the page chose the ${got} layout`);
            return;
        }
        case 'round':
        case 'room': {
            const check = step.do === 'round' ? roundness : room;
            const deadline = Date.now() + (step.timeoutMs ?? 0);
            let seen = await check(page, step, checks);
            while (seen.wrong && Date.now() < deadline) {
                await sleep(100);
                seen = await check(page, step, checks);
            }
            await keepShot(seen.png, step.name);
            if (seen.wrong) throw new Error(seen.wrong);
            if (seen.said) console.log(`      ${seen.said}`);
            return;
        }
        case 'offline':
            await page.context().setOffline(step.offline !== false);
            return;
        case 'reload':
            await page.reload();
            return;
        case 'resize':
            await page.setViewportSize({ width: step.width, height: step.height });
            await frames(page, 5);
            return;
        case 'installable': {
            const cdp = await page.context().newCDPSession(page);
            const { installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors');
            await cdp.detach();
            if (errors.length) throw new Error(errors.map((e) => e.errorId).join(', '));
            return;
        }
        case 'bytes': {
            const { bytes, files } = page.fetched;
            const biggest = [...files].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([f, n]) => `${f} ${(n / 1e6).toFixed(2)} MB`);
            const said = `${(bytes / 1e6).toFixed(2)} MB fetched (${biggest.join(', ')})`;
            if (bytes > step.max) throw new Error(`${said}, more than ${(step.max / 1e6).toFixed(2)} MB`);
            console.log(`      ${said}`);
            return;
        }
        case 'sentOnce': {
            if (!page.server.sent) throw new Error('the server is not this script\'s own: it cannot tell what it sent');
            const except = new Set(step.except || []);
            const again = [...page.server.sent].filter(([file, n]) => n > 1 && !except.has(file));
            if (again.length) throw new Error(`sent whole more than once: ${again.map(([f, n]) => `${f} (${n} times)`).join(', ')}`);
            console.log(`      ${page.server.sent.size} files, each sent whole once`);
            return;
        }
        case 'onlySite': {
            for (const path of step.files) {
                const response = await page.request.get(new URL(path, page.base).href);
                if (response.status() !== 404) throw new Error(`${path} answered ${response.status()}`);
            }
            const index = JSON.parse(readFileSync(join(page.pageDir, 'packs.json'), 'utf8'));
            const site = new Set([...step.site, 'packs.json', ...Object.values(index.packs).map((p) => p.file)]);
            for (const file of site) {
                const response = await page.request.get(new URL(file, page.base).href);
                if (response.status() !== 200) throw new Error(`the site's ${file} answered ${response.status()}`);
            }
            const extra = readdirSync(page.pageDir).filter((f) => !site.has(f));
            if (extra.length) throw new Error(`the site folder holds more: ${extra.join(', ')}`);
            return;
        }
        case 'backing': {
            const got = await page.evaluate(() => {
                const c = document.getElementById('canvas');
                const r = c.getBoundingClientRect();
                const shell = window.legdoctorShell;
                return { cw: c.width, ch: c.height, w: r.width, h: r.height, dpr: shell.deviceRatio ? shell.deviceRatio() : window.devicePixelRatio };
            });
            await frames(page, 2);
            const want = step.scale ?? checks.viewport.backing ?? 1;
            const said = `canvas ${got.cw} x ${got.ch} for ${got.w} x ${got.h} CSS pixels at a device pixel ratio of ${got.dpr}`;
            if (Math.abs(got.cw - got.w * want) > 1.5 || Math.abs(got.ch - got.h * want) > 1.5) {
                throw new Error(`${said}, not ${want} times`);
            }
            console.log(`      ${said}`);
            return;
        }
        default:
            throw new Error(`unknown step "${step.do}"`);
    }
}

async function main(argv) {
    const args = argv.filter((a) => !a.startsWith('--'));
    const verbose = argv.includes('--verbose');
    const shotsAt = argv.indexOf('--shots');
    const shots = shotsAt >= 0 ? argv[shotsAt + 1] : null;
    const urlAt = argv.indexOf('--url');
    const url = urlAt >= 0 ? argv[urlAt + 1] : null;
    const positional = args.filter((a) => a !== shots && a !== url);
    if (positional.length !== 2) {
        console.error('usage: node browser-test.mjs PAGE_DIR CHECKS.json [--shots DIR] [--url URL] [--verbose]');
        return 2;
    }
    const [pageDir, checksFile] = positional;
    const checks = JSON.parse(readFileSync(checksFile, 'utf8'));
    const { passed, failed } = await run(pageDir, checks, { shots, verbose, url });
    console.log(`web: ${passed} passed, ${failed} failed`);
    return failed === 0 ? 0 : 1;
}

if (import.meta.url === `file://${process.argv[1]}`) {
    main(process.argv.slice(2)).then(
        (code) => process.exit(code),
        (error) => {
            console.error(`browser-test: ${error.stack || error}`);
            process.exit(1);
        },
    );
}
