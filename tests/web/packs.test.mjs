// tools/web/packs.py: which pack each asset goes to, by what the game's sources name, and the packs' bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const tool = join(dirname(fileURLToPath(import.meta.url)), '../../tools/web/packs.py');

function put(root, path, text) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
}

// The pack of every file, as packs.json says.
function packsOf(site) {
    const index = JSON.parse(readFileSync(join(site, 'packs.json'), 'utf8'));
    const of = {};
    for (const [name, pack] of Object.entries(index.packs)) for (const [file] of pack.files) of[file] = name;
    return { index, of };
}

test('each asset goes to the pack of the code that names it', () => {
    const dir = mkdtempSync(join(tmpdir(), 'ld-packs-'));
    try {
        const src = join(dir, 'src');
        const assets = join(dir, 'assets');
        const site = join(dir, 'site');
        put(src, 'app/app_delegate.cpp', 'play("BG_MUSIC.mp3", true);');
        put(src, 'scenes/loading_screen.cpp', 'GetSprite("LSBG.png"); // "LSBG.png" twice is fine');
        put(src, 'scenes/main_screen.cpp', 'GetSprite("MSBG.png"); Skeleton("Title_Char");');
        put(src, 'toolkit/names.cpp', 'NumberedName("Char%d", n); Name("%s.json");');
        put(src, 'levels/level1/view1.cpp', 'GetSprite("V1Leg.png"); GetSprite("Shared.png"); Par("V1Spray.plist");');
        put(src, 'levels/level2/view2.cpp', 'GetSprite("V2Leg%02d.png"); GetSprite("Shared.png");');
        put(src, 'levels/frame/frame.cpp', 'GetSprite("FrameNext.png");');
        const files = {
            'BG_MUSIC.mp3': 'music',
            'LSBG.png': 'loading',
            'MSBG.png': 'title',
            'Title_Char.json': '{}',
            'Title_Char.atlas': '\nTitle_Char.png\nsize: 2,2\n',
            'Title_Char.png': 'page',
            'Char1.json': '{}',
            'Char12.png': 'many',
            'V1Leg.png': 'leg one',
            'V1Spray.plist': '<key>textureFileName</key>\n<string>V1Drop.png</string>',
            'V1Drop.png': 'drop',
            'V2Leg03.png': 'leg two',
            'Shared.png': 'both',
            'FrameNext.png': 'frame',
            'Nobody.png': 'unnamed',
        };
        for (const [name, text] of Object.entries(files)) put(assets, name, text);
        execFileSync('python3', [tool, assets, site, '/assets', src], { stdio: 'pipe' });
        const { index, of } = packsOf(site);
        assert.deepEqual(of, {
            'BG_MUSIC.mp3': 'start',
            'LSBG.png': 'start',
            'MSBG.png': 'front',
            'Title_Char.json': 'front',
            'Title_Char.atlas': 'front',
            'Title_Char.png': 'front',
            'Char1.json': 'front',
            'Char12.png': 'front',
            'V1Leg.png': 'level1',
            'V1Spray.plist': 'level1',
            'V1Drop.png': 'level1',
            'V2Leg03.png': 'level2',
            'Shared.png': 'levels',
            'FrameNext.png': 'levels',
            'Nobody.png': 'front',
        });
        assert.equal(index.mount, '/assets');
        assert.deepEqual(index.first, ['start']);
        // Each file's bytes at its offset in its pack.
        for (const pack of Object.values(index.packs)) {
            const data = readFileSync(join(site, pack.file));
            assert.equal(data.length, pack.size);
            for (const [name, offset, size] of pack.files) {
                assert.equal(data.subarray(offset, offset + size).toString(), files[name], name);
            }
        }

        // A pack is named by its content: a changed level gets a new name, and its old pack leaves the
        // site, as does a level without files.
        const before = index.packs;
        writeFileSync(join(assets, 'V1Leg.png'), 'leg one, redrawn');
        rmSync(join(assets, 'V2Leg03.png'));
        execFileSync('python3', [tool, assets, site, '/assets', src], { stdio: 'pipe' });
        const after = packsOf(site).index.packs;
        assert.match(after.level1.file, /^pack-level1\.[0-9a-f]{12}\.data$/);
        assert.notEqual(after.level1.file, before.level1.file);
        assert.equal(after.front.file, before.front.file);
        assert.equal(after.level2, undefined);
        assert.deepEqual(readdirSync(site).filter((f) => f.endsWith('.data')).sort(), Object.values(after).map((p) => p.file).sort());

        // Without the sources, everything comes first.
        const bare = join(dir, 'bare');
        execFileSync('python3', [tool, assets, bare, '/assets'], { stdio: 'pipe' });
        assert.deepEqual(new Set(Object.values(packsOf(bare).of)), new Set(['start']));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});
