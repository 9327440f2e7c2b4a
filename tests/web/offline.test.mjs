// The service worker that make_offline.py writes: what it caches, and that a new build gets a new cache.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '../../platform/web');

function make(dir, files) {
    execFileSync('python3', [join(web, 'make_offline.py'), dir, join(web, 'sw.js'), ...files]);
    const text = readFileSync(join(dir, 'sw.js'), 'utf8');
    return {
        text,
        version: /const VERSION = '([0-9a-f]+)';/.exec(text)?.[1],
        files: JSON.parse(/const FILES = (\[.*\]);/.exec(text)[1]),
        later: JSON.parse(/const LATER = (\[.*\]);/.exec(text)[1]),
    };
}

test('the worker caches the page and every file named, and its version follows their contents', () => {
    const dir = mkdtempSync(join(tmpdir(), 'ld-offline-'));
    try {
        writeFileSync(join(dir, 'index.html'), '<p>page</p>');
        writeFileSync(join(dir, 'game.wasm'), 'build one');
        const first = make(dir, ['index.html', 'game.wasm']);
        assert.deepEqual(first.files, ['./', 'index.html', 'game.wasm']);
        assert.match(first.version, /^[0-9a-f]{16}$/);
        assert.ok(!first.text.includes('@'), 'no placeholder left');

        // The same build: the same worker, not even rewritten.
        const before = statSync(join(dir, 'sw.js')).mtimeMs;
        const again = make(dir, ['index.html', 'game.wasm']);
        assert.equal(again.version, first.version);
        assert.equal(statSync(join(dir, 'sw.js')).mtimeMs, before);

        // A new build: a new version, so a new worker with a cache of its own.
        writeFileSync(join(dir, 'game.wasm'), 'build two');
        assert.notEqual(make(dir, ['index.html', 'game.wasm']).version, first.version);

        // A file that the build did not make is an error, not a worker that cannot install.
        assert.throws(() => make(dir, ['index.html', 'missing.data']));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

test('the packs the page starts with are cached at once, the others kept for later', () => {
    const dir = mkdtempSync(join(tmpdir(), 'ld-offline-'));
    try {
        const index = {
            mount: '/assets',
            first: ['start'],
            packs: {
                start: { file: 'pack-start.data', size: 1, files: [] },
                front: { file: 'pack-front.data', size: 1, files: [] },
                level1: { file: 'pack-level1.data', size: 1, files: [] },
            },
        };
        writeFileSync(join(dir, 'index.html'), '<p>page</p>');
        writeFileSync(join(dir, 'packs.json'), JSON.stringify(index));
        for (const p of Object.values(index.packs)) writeFileSync(join(dir, p.file), 'a');
        const first = make(dir, ['index.html', 'packs.json']);
        assert.deepEqual(first.files, ['./', 'index.html', 'packs.json', 'pack-start.data']);
        assert.deepEqual(first.later, ['pack-front.data', 'pack-level1.data']);

        // A level's pack changed: a new worker, or the old cache would keep the old level.
        writeFileSync(join(dir, 'pack-level1.data'), 'b');
        assert.notEqual(make(dir, ['index.html', 'packs.json']).version, first.version);

        // A pack the index names but the build did not make.
        rmSync(join(dir, 'pack-front.data'));
        assert.throws(() => make(dir, ['index.html', 'packs.json']));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});
