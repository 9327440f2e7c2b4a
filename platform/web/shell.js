// The page around the game: loads the asset package and the game, starts the game at the first tap (browsers
// let audio start only after a gesture), keeps audio going with the page, and forwards the game's output
// to the console. The game's URL query `args` (space-separated) becomes its command line.
//
// The picture keeps its shape. The window's shape picks the layout, as the phone build's screen does: the
// plain one (a 3 : 4 canvas) or, on windows narrower than about 2 : 3, the tall-screen one (`--phone`, whose
// scenes look right at 0.6 : 1). The canvas takes the window's shape where that is within 5 % of the
// layout's, else the nearest shape that is, centred; the room around it takes the colours the game
// reports at the canvas's edges. The desktop window follows the same rule (AppHooks::canvasAspect).
(function () {
    'use strict';

    const me = document.currentScript;
    const canvas = document.getElementById('canvas');
    const overlay = document.getElementById('overlay');
    const overlayText = document.getElementById('overlay-text');
    const scripts = [me.dataset.assets, me.dataset.game].filter(Boolean);

    const shell = { state: 'loading', error: null, audio: [], tall: false, edgeColours: null };
    window.legdoctorShell = shell;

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

    function css(rgb) {
        return '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');
    }

    function paintRoom() {
        const c = shell.edgeColours;
        const box = shell.box;
        if (!c || !box) return;
        const [top, bottom, left, right] = c.map(css);
        // Bars beside the canvas take its side edges, bars above and below its top and bottom.
        document.body.style.background =
            box.w < window.innerWidth
                ? `linear-gradient(to right, ${left} 50%, ${right} 50%)`
                : `linear-gradient(to bottom, ${top} 50%, ${bottom} 50%)`;
    }

    function layout() {
        // The layout is chosen once, when the game starts; until then it follows the window.
        if (shell.state !== 'running') shell.tall = windowShape() < Math.sqrt(PLAIN * TALL);
        const w = window.innerWidth;
        const h = window.innerHeight;
        const box = fitCanvas(w, h, shell.tall ? TALL : PLAIN);
        shell.box = box;
        canvas.style.left = box.x + 'px';
        canvas.style.top = box.y + 'px';
        canvas.style.width = box.w + 'px';
        canvas.style.height = box.h + 'px';
        paintRoom();
    }
    // Registered before the game's own listener, so the game reads the new size.
    window.addEventListener('resize', layout);
    layout();

    // Called by the game with the scene's colours at the canvas's top, bottom, left and right edges.
    shell.edges = (top, bottom, left, right) => {
        shell.edgeColours = [top, bottom, left, right];
        paintRoom();
    };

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

    window.Module = {
        canvas: canvas,
        noInitialRun: true,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        setStatus: (text) => {
            const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
            if (shell.state === 'loading') {
                overlayText.textContent = m ? 'Loading ' + Math.floor((100 * m[1]) / m[2]) + ' %' : 'Loading';
            }
        },
        onRuntimeInitialized: () => {
            setState('ready', 'Tap to start');
            console.log('shell: ready');
        },
        onAbort: (what) => fail(what),
        onExit: (status) => console.log('shell: exit ' + status),
    };

    // Installed on a home screen, the game plays offline: the service worker keeps this build's files.
    if ('serviceWorker' in navigator && window.isSecureContext) {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('shell: no offline copy: ' + e));
        navigator.serviceWorker.ready.then(() => console.log('shell: offline ready'));
    }

    window.addEventListener('error', (e) => {
        if (shell.state === 'loading') fail(e.message);
    });

    // Scripts run in order: the asset package registers its download before the game starts up.
    for (const src of scripts) {
        const script = document.createElement('script');
        script.src = src;
        script.async = false;
        script.addEventListener('error', () => fail('Could not load ' + src + '.'));
        document.body.appendChild(script);
    }
})();
