// What LibreDWG's WebAssembly package itself reads from a DWG drawing, as
// sorted fact lines that dxf_facts.py prints alike for a DXF drawing. It runs
// the package directly, not the kit's reader, so that it judges the import:
//
//   node package_facts.mjs READER_FOLDER DRAWING.dwg SECTION...
//
// SECTION is "entities", "invisible", "hatches", "layers", "lineweights",
// "layouts", "shapes" (closed light polylines, turned texts) or "fields"
// (the fields the package gives each kind of entity).
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

console.log = console.error;
console.warn = console.error;

const [folder, drawing, ...sections] = process.argv.slice(2);
const packageFolder = `${folder}/node_modules/@mlightcad/libredwg-web/`;
const { LibreDwg } = await import(pathToFileURL(`${packageFolder}dist/libredwg-web.js`).href);
const library = await LibreDwg.create(`${packageFolder}wasm/`);
library.FS.writeFile('drawing.dwg', new Uint8Array(readFileSync(drawing)));
const { database } = library.convertEx(library.dwg_read_file('drawing.dwg').data);

// Line weights come as the file's index; drawings name them in 1/100 mm.
const WEIGHTS = [0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211];
const weight = (index) => (index < WEIGHTS.length ? WEIGHTS[index] : { 29: -1, 30: -2, 31: -3 }[index] ?? -3);
const KINDS = { POLYLINE2D: 'POLYLINE', POLYLINE3D: 'POLYLINE' };
const number = (value) => Number((value || 0).toPrecision(6));
const degrees = (radians) => number(((radians || 0) * 180) / Math.PI);
// An angle in degrees from 0 to 360, to a thousandth.
const turn = (radians) => Number((((((radians * 180) / Math.PI) % 360) + 360) % 360).toFixed(3)) % 360;

const entities = database.tables.BLOCK_RECORD.entries.flatMap((block) =>
    (block.entities || []).filter((entity) => entity.type !== 'ATTRIB'));
const facts = {
    entities: () => entities.map((e) => `entity ${KINDS[e.type] || e.type} ${e.layer}`),
    invisible: () => entities.filter((e) => e.isVisible === false).map((e) => `invisible ${KINDS[e.type] || e.type}`),
    hatches: () => entities.filter((e) => e.type === 'HATCH' && e.solidFill !== 1).map((e) =>
        `hatch ${e.patternName} lines=${(e.definitionLines || []).length} scale=${number(e.patternScale)} ` +
        `angle=${degrees(e.patternAngle)}`),
    // The package's "locked" comes from a field name LibreDWG does not have
    // and is always set; the layer's own flags (4) say whether it is locked.
    layers: () => database.tables.LAYER.entries.map((layer) =>
        `layer ${layer.name} frozen=${!!layer.frozen} locked=${(layer.standardFlag & 4) !== 0} off=${!!layer.off} ` +
        `lineweight=${weight(layer.lineweight)}`),
    lineweights: () => entities.map((e) => `lineweight ${weight(e.lineweight)}`),
    // The file keeps a light polyline's "closed" in its flags' bit 512.
    shapes: () => entities.flatMap((e) => {
        if (e.type === 'LWPOLYLINE')
            return [`polyline closed=${(e.flag & 512) !== 0} vertices=${e.vertices.length}`];
        if (e.type === 'TEXT')
            return [`text rotation=${turn(e.rotation)}`];
        if (e.type === 'MTEXT')
            return [`mtext rotation=${turn(Math.atan2(e.direction.y, e.direction.x))}`];
        return [];
    }),
    fields: () => entities.flatMap((e) => Object.keys(e).map((field) => `field ${e.type} ${field}`)),
    layouts: () => ((database.objects && database.objects.LAYOUT) || []).filter((l) => l.layoutName !== 'Model')
        .map((l) => `layout ${l.layoutName} limits=${number(l.maxLimit.x - l.minLimit.x)}x` +
            `${number(l.maxLimit.y - l.minLimit.y)}`),
};
const lines = sections.flatMap((section) => facts[section]());
const counted = new Map();
for (const line of lines)
    counted.set(line, (counted.get(line) || 0) + 1);
process.stdout.write([...counted].map(([line, count]) => `${line} x${count}\n`).sort().join(''));
