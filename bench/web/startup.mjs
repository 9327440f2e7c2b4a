// How soon a built page starts on a phone's connection, and what a frame costs at each device pixel ratio.
//   node bench/web/startup.mjs SITE_DIR [--mbps 10] [--latency 40] [--runs 3] [--ratios 1,2,3]
// (playwright-core from tests/web/node_modules.) Each run is a fresh browser with a 390 x 844 window at a
// device pixel ratio of 2, its network throttled by Chromium (CDP network emulation). It reports, from the
// start of navigation: the bytes fetched and the time until the page can be tapped to start, the tap
// made at once, then the loading screen and the title; the median of the runs. Service workers are
// blocked. With --ratios, it then
// times frames on the title at each ratio (the page's cap lifted with ?ratio=N), as the mean of
// requestAnimationFrame intervals over 3 s: software GL in a headless browser, so the figures compare the
// ratios with one another, not with a phone.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tests = join(here, '../../tests/web');
const require = createRequire(join(tests, 'package.json'));
const { chromium } = require('playwright-core');
const { serve, findChromium } = await import(join(tests, 'browser-test.mjs'));

const argv = process.argv.slice(2);
const opt = (name, fallback) => {
    const i = argv.indexOf(`--${name}`);
    return i >= 0 ? argv[i + 1] : fallback;
};
const site = argv[0];
if (!site || site.startsWith('--')) {
    console.error('usage: node bench/web/startup.mjs SITE_DIR [--mbps 10] [--latency 40] [--runs 3] [--ratios 1,2,3]');
    process.exit(2);
}
const mbps = Number(opt('mbps', 10));
const latency = Number(opt('latency', 40));
const runs = Number(opt('runs', 3));
const ratios = opt('ratios', '') ? opt('ratios', '').split(',').map(Number) : [];

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const launch = { executablePath: findChromium(), headless: true, args: ['--enable-unsafe-swiftshader', '--no-first-run'] };

async function open(browser, scale, query) {
    // A service worker's own downloads escape the page's throttling (and would then serve the page from
    // its cache): a first visit without one is the honest figure.
    const context = await browser.newContext({
        viewport: { width: 390, height: 844 },
        deviceScaleFactor: scale,
        hasTouch: true,
        serviceWorkers: 'block',
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency,
        downloadThroughput: (mbps * 1e6) / 8,
        uploadThroughput: (mbps * 1e6) / 8,
    });
    const seen = {};
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
    const t0 = Date.now();
    page.on('console', (m) => {
        const text = m.text();
        for (const [key, re] of [['ready', /^shell: ready$/], ['loading', /^\[scene\] LoadingScreen$/], ['title', /^\[scene\] MainScreen$/]]) {
            if (!seen[key] && re.test(text)) seen[key] = { ms: Date.now() - t0, bytes };
        }
    });
    await page.goto(base + (query || ''), { waitUntil: 'commit' });
    return { context, page, seen };
}

async function until(seen, key, ms = 60000) {
    const end = Date.now() + ms;
    while (!seen[key] && Date.now() < end) await new Promise((r) => setTimeout(r, 20));
    if (!seen[key]) throw new Error(`no ${key} within ${ms} ms`);
    return seen[key];
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = [];
for (let i = 0; i < runs; i++) {
    const browser = await chromium.launch(launch);
    try {
        const { page, seen } = await open(browser, 2);
        await until(seen, 'ready');
        await page.click('#overlay');
        await until(seen, 'loading');
        await until(seen, 'title');
        results.push(seen);
        console.log(`run ${i + 1}: ready ${seen.ready.ms} ms (${(seen.ready.bytes / 1e6).toFixed(2)} MB), loading screen ${seen.loading.ms} ms, title ${seen.title.ms} ms`);
    } finally {
        await browser.close();
    }
}
const m = (key) => median(results.map((r) => r[key].ms));
console.log(`${mbps} Mbit/s, ${latency} ms: tap to start after ${m('ready')} ms, loading screen after ${m('loading')} ms, title after ${m('title')} ms (medians of ${runs})`);

for (const ratio of ratios) {
    const browser = await chromium.launch(launch);
    try {
        const { page, seen } = await open(browser, ratio, `?ratio=${ratio}`);
        await until(seen, 'ready');
        await page.click('#overlay');
        await until(seen, 'title');
        await new Promise((r) => setTimeout(r, 1500));
        const frame = await page.evaluate(
            () =>
                new Promise((done) => {
                    const times = [];
                    const tick = (t) => {
                        times.push(t);
                        if (t - times[0] < 3000) requestAnimationFrame(tick);
                        else done((times[times.length - 1] - times[0]) / (times.length - 1));
                    };
                    requestAnimationFrame(tick);
                }),
        );
        const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        console.log(`ratio ${ratio}: canvas ${size[0]} x ${size[1]}, ${frame.toFixed(1)} ms a frame`);
    } finally {
        await browser.close();
    }
}
server.close();
