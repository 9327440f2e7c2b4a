// The page around the game: loads the game and its first asset pack, writes the packs the game asks for into
// its file system, starts the game at the first tap (browsers let audio start only after a gesture), keeps audio
// going with the page, and forwards the game's output to the console. The URL query `args` (space-separated)
// becomes the game's command line.
//
// The picture keeps its shape. The window's shape picks the layout, as the phone build's screen does: the
// plain one (a 3 : 4 canvas) or, on windows narrower than about 2 : 3, the tall-screen one (`--phone`, whose
// scenes look right at 0.6 : 1). The canvas element fills the window, drawn at the device's pixels (up to
// pixelRatioCap); the game draws the picture in it at the window's shape where that is within 5 % of the
// layout's, else at the nearest shape that is, centred, and continues the picture's edges into the room
// around it, as a desktop window does (AppHooks::canvasAspect). shell.box is where the picture lies.
(function () {
    'use strict';

    const me = document.currentScript;
    const canvas = document.getElementById('canvas');
    const overlay = document.getElementById('overlay');
    const overlayText = document.getElementById('overlay-text');
    const scripts = [me.dataset.game].filter(Boolean);

    // Each step past a device pixel ratio of 2 fills over twice the pixels again per frame; a phone's
    // screen at 3 shows little more, so the game draws at 2 at most (?ratio=N to try another).
    const askedRatio = Number(new URLSearchParams(window.location.search).get('ratio'));
    const shell = {
        state: 'loading',
        error: null,
        audio: [],
        tall: false,
        packs: {},
        drawsRoom: false,
        pixelRatioCap: askedRatio >= 1 ? askedRatio : 2,
    };
    window.legdoctorShell = shell;

    // The game (SDL) draws at the ratio the page reports; past the cap it is told the cap.
    const ratioProperty = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    if (ratioProperty && ratioProperty.get && ratioProperty.configurable) {
        const deviceRatio = () => ratioProperty.get.call(window) || 1;
        shell.deviceRatio = deviceRatio;
        Object.defineProperty(window, 'devicePixelRatio', {
            get: () => Math.min(deviceRatio(), shell.pixelRatioCap),
            configurable: true,
        });
    } else {
        shell.deviceRatio = () => window.devicePixelRatio || 1;
    }

    // --- the canvas's shape ---------------------------------------------------------------------------
    const PLAIN = 768 / 1024;
    const TALL = 768 / (1024 / 0.8);
    const STRETCH = 1.05;

    function windowShape() {
        return window.innerWidth / Math.max(1, window.innerHeight);
    }

    // Where the canvas goes in a w x h window: the rule of engine/platform/canvas_fit.cpp.
    function fitCanvas(w, h, aspect) {
        const own = w / h;
        const shape = Math.min(Math.max(own, aspect / STRETCH), aspect * STRETCH);
        if (shape === own) return { x: 0, y: 0, w, h };
        let cw = w;
        let ch = h;
        if (own > shape) cw = Math.max(1, Math.round(h * shape));
        else ch = Math.max(1, Math.round(w / shape));
        return { x: Math.floor((w - cw) / 2), y: Math.floor((h - ch) / 2), w: cw, h: ch };
    }

    function layout() {
        // The layout is chosen once, when the game starts; until then it follows the window.
        if (shell.state !== 'running') shell.tall = windowShape() < Math.sqrt(PLAIN * TALL);
        const w = window.innerWidth;
        const h = window.innerHeight;
        const box = fitCanvas(w, h, shell.tall ? TALL : PLAIN);
        shell.box = box;
        // A program that draws no room of its own (the probe) gets a canvas of the picture's size.
        const place = shell.drawsRoom ? { x: 0, y: 0, w, h } : box;
        canvas.style.left = place.x + 'px';
        canvas.style.top = place.y + 'px';
        canvas.style.width = place.w + 'px';
        canvas.style.height = place.h + 'px';
    }
    // Called by the game as it opens its view: it draws the room around the picture itself.
    shell.drawRoom = () => {
        shell.drawsRoom = true;
        layout();
    };
    // Registered before the game's own listener, so the game reads the new size.
    window.addEventListener('resize', layout);
    layout();

    function setState(state, text) {
        shell.state = state;
        overlay.dataset.state = state;
        overlayText.textContent = text;
    }

    function fail(what) {
        if (shell.state === 'failed') return;
        shell.error = String(what);
        console.error('shell: failed: ' + shell.error);
        overlay.hidden = false;
        setState('failed', 'The game could not start. ' + shell.error);
    }

    // Every AudioContext the game makes is kept, so that a gesture or a return to the page can resume it.
    const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
    if (NativeAudioContext) {
        class TrackedAudioContext extends NativeAudioContext {
            constructor(...args) {
                super(...args);
                shell.audio.push(this);
                let said = false;
                const report = () => {
                    if (this.state === 'running' && !said) {
                        said = true;
                        console.log('shell: audio running');
                    }
                };
                this.addEventListener('statechange', report);
                report();
                if (this.state === 'suspended' && navigator.userActivation && navigator.userActivation.hasBeenActive) {
                    this.resume().catch(() => {});
                }
            }
        }
        window.AudioContext = TrackedAudioContext;
        if (window.webkitAudioContext) window.webkitAudioContext = TrackedAudioContext;
    }

    function resumeAudio() {
        for (const context of shell.audio) {
            if (context.state === 'suspended') context.resume().catch(() => {});
        }
    }

    for (const type of ['pointerdown', 'touchend', 'keydown']) {
        document.addEventListener(type, resumeAudio, { capture: true, passive: true });
    }
    document.addEventListener('visibilitychange', () => {
        if (document.hidden) {
            for (const context of shell.audio) {
                if (context.state === 'running') context.suspend().catch(() => {});
            }
        } else if (shell.state === 'running') {
            resumeAudio();
        }
    });

    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('webglcontextlost', (e) => {
        e.preventDefault();
        fail('The graphics context was lost; reload the page.');
    });
    document.addEventListener('gesturestart', (e) => e.preventDefault());

    function commandLine() {
        const query = new URLSearchParams(window.location.search).get('args');
        const args = query ? query.split(' ').filter(Boolean) : [];
        if (args.includes('--phone')) shell.tall = true;
        else if (shell.tall) args.push('--phone');
        return args;
    }

    // A click arrives after the whole touch or mouse gesture, so none of it reaches the canvas.
    overlay.addEventListener('click', () => {
        if (shell.state !== 'ready') return;
        resumeAudio();
        layout();
        const args = commandLine();
        overlay.hidden = true;
        setState('running', '');
        layout();
        canvas.focus();
        console.log('shell: started ' + (shell.tall ? 'tall' : 'plain'));
        try {
            window.Module.callMain(args);
        } catch (e) {
            if (e !== 'unwind' && !(e && e.name === 'ExitStatus')) fail(e);
        }
    });

    // --- the game's settings (the sound switch) ----------------------------------------------------------
    // Kept in the page's storage. A private window may refuse it (every call throws); then the tab's own
    // name keeps them, which lasts across reloads of the tab, and failing that they last for this page.
    const SETTINGS = 'legdoctor.';
    const inMemory = {};
    function fromName() {
        try {
            const kept = JSON.parse(window.name || '{}');
            return kept && typeof kept === 'object' && kept.legdoctor && typeof kept.legdoctor === 'object' ? kept.legdoctor : {};
        } catch {
            return {};
        }
    }
    shell.setting = (key) => {
        try {
            const value = window.localStorage.getItem(SETTINGS + key);
            if (value !== null) return value;
        } catch {
            // refused: look elsewhere
        }
        const named = fromName()[key];
        if (typeof named === 'string') return named;
        return inMemory[key] || '';
    };
    shell.keepSetting = (key, value) => {
        inMemory[key] = value;
        try {
            window.localStorage.setItem(SETTINGS + key, value);
            return true;
        } catch (e) {
            console.warn('shell: storage refused (' + e.name + '); keeping the settings with this tab');
        }
        try {
            const kept = fromName();
            kept[key] = value;
            window.name = JSON.stringify({ legdoctor: kept });
            return true;
        } catch {
            return false;
        }
    };

    // --- the asset packs (tools/web/packs.py) ----------------------------------------------------------
    // The first ones come with the game's module, before the game may start; the game asks for the others
    // (fetchPack) when a scene needs them, and the service worker keeps them all for offline play.
    let index = null;
    let runtimeUp = false;
    const firstPacks = [];

    async function download(name) {
        const pack = index.packs[name];
        const response = await fetch(pack.file);
        if (!response.ok) throw new Error('Could not load ' + pack.file + ' (' + response.status + ').');
        const data = new Uint8Array(await response.arrayBuffer());
        if (data.length !== pack.size) throw new Error(pack.file + ' is ' + data.length + ' bytes, not ' + pack.size + '.');
        return data;
    }

    function write(name, data) {
        const FS = window.Module.FS;
        FS.mkdirTree(index.mount);
        for (const [file, offset, size] of index.packs[name].files) {
            FS.writeFile(index.mount + '/' + file, data.subarray(offset, offset + size));
        }
        shell.packs[name] = 'here';
    }

    function arrived(name) {
        window.Module.ccall('ld_pack_arrived', null, ['string'], [name]);
    }

    // Called by the game. A pack the index does not know holds nothing: it is there at once.
    shell.fetchPack = (name) => {
        if (!index.packs[name] || shell.packs[name] === 'here') {
            Promise.resolve().then(() => arrived(name));
            return;
        }
        if (shell.packs[name]) return;
        shell.packs[name] = 'coming';
        const start = performance.now();
        const attempt = (tries) =>
            download(name).then(
                (data) => {
                    write(name, data);
                    console.log('shell: pack ' + name + ' in ' + Math.round(performance.now() - start) + ' ms');
                    arrived(name);
                },
                (e) => {
                    // The game waits for it: try again, a little later each time.
                    console.warn('shell: pack ' + name + ': ' + e.message);
                    setTimeout(() => attempt(tries + 1), Math.min(8000, 500 * 2 ** tries));
                },
            );
        attempt(0);
    };

    function readyWhenAllHere() {
        if (shell.state !== 'loading' || !runtimeUp || firstPacks.some((p) => !p.data)) return;
        try {
            for (const p of firstPacks) write(p.name, p.data);
        } catch (e) {
            fail(e);
            return;
        }
        firstPacks.length = 0;
        setState('ready', 'Tap to start');
        console.log('shell: ready');
    }

    function loadPacks() {
        if (!me.dataset.packs) {
            shell.fetchPack = undefined;
            return;
        }
        fetch(me.dataset.packs)
            .then((r) => {
                if (!r.ok) throw new Error('Could not load ' + me.dataset.packs + '.');
                return r.json();
            })
            .then((json) => {
                index = json;
                const names = index.first.filter((n) => index.packs[n]);
                const total = names.reduce((sum, n) => sum + index.packs[n].size, 0);
                let got = 0;
                for (const name of names) {
                    const entry = { name, data: null };
                    firstPacks.push(entry);
                    download(name).then((data) => {
                        entry.data = data;
                        got += data.length;
                        if (shell.state === 'loading') overlayText.textContent = 'Loading ' + Math.floor((100 * got) / total) + ' %';
                        readyWhenAllHere();
                    }, fail);
                }
                readyWhenAllHere();
            })
            .catch(fail);
    }

    // Installed on a home screen, the game plays offline: the service worker keeps this build's files. It
    // is set up once the title has shown, so that its downloads never slow the game's first ones, and then
    // keeps every pack, in the background.
    function keepEverything() {
        if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('shell: no offline copy: ' + e));
        navigator.serviceWorker.ready.then((registration) => {
            console.log('shell: offline ready');
            if (registration.active) registration.active.postMessage('fill');
        });
    }
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.addEventListener('message', (e) => {
            if (e.data === 'filled') console.log('shell: offline complete');
            else console.warn('shell: ' + e.data);
        });
    }

    let titleSeen = false;
    window.Module = {
        canvas: canvas,
        noInitialRun: true,
        print: (text) => console.log(text),
        printErr: (text) => {
            console.warn(text);
            if (!titleSeen && text === '[scene] MainScreen') {
                titleSeen = true;
                keepEverything();
            }
        },
        onRuntimeInitialized: () => {
            runtimeUp = true;
            if (!me.dataset.packs) {
                setState('ready', 'Tap to start');
                console.log('shell: ready');
            } else {
                readyWhenAllHere();
            }
        },
        onAbort: (what) => fail(what),
        onExit: (status) => console.log('shell: exit ' + status),
    };
    loadPacks();

    window.addEventListener('error', (e) => {
        if (shell.state === 'loading') fail(e.message);
    });

    for (const src of scripts) {
        const script = document.createElement('script');
        script.src = src;
        script.async = false;
        script.addEventListener('error', () => fail('Could not load ' + src + '.'));
        document.body.appendChild(script);
    }
})();
