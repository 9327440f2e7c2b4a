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
