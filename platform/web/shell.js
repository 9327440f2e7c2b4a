// The page around the game: loads the asset package and the game, starts the game at the first tap (browsers
// let audio start only after a gesture), keeps audio going with the page, and forwards the game's output
// to the console. The game's URL query `args` (space-separated) becomes its command line.
(function () {
    'use strict';

    const me = document.currentScript;
    const canvas = document.getElementById('canvas');
    const overlay = document.getElementById('overlay');
    const overlayText = document.getElementById('overlay-text');
    const scripts = [me.dataset.assets, me.dataset.game].filter(Boolean);

    const shell = { state: 'loading', error: null, audio: [] };
    window.legdoctorShell = shell;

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
        const args = new URLSearchParams(window.location.search).get('args');
        return args ? args.split(' ').filter(Boolean) : [];
    }

    // A click arrives after the whole touch or mouse gesture, so none of it reaches the canvas.
    overlay.addEventListener('click', () => {
        if (shell.state !== 'ready') return;
        resumeAudio();
        overlay.hidden = true;
        setState('running', '');
        canvas.focus();
        console.log('shell: started');
        try {
            window.Module.callMain(commandLine());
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
