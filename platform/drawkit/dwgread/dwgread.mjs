// Reads one DWG drawing with LibreDWG's WebAssembly build and prints what the
// drawing kit needs of it as one JSON document on standard output:
//
//   node dwgread.mjs DRAWING.dwg
//
// On failure a message goes to standard error and the exit code is not 0.
// Angles of arcs, texts, inserts and dimensions are in degrees; ellipse
// parameters stay in radians, as drawings keep them. Entity kinds the kit
// builds itself come as named members; a few others come as the group pairs
// of their DXF form ("pairs"); the rest come with their type only
// ("unmodelled"), so the kit can say what it left out.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// The library writes its notices with console.log; standard output carries
// the drawing only.
console.log = console.error;
console.info = console.error;
console.warn = console.error;

const FORMAT = 'kelto-dwgread 1';
// Error codes of LibreDWG from this value on mean the drawing was not read.
const CRITICAL_ERROR = 128;
const CODE_PAGES = { 30: 'ANSI_1252', 39: 'ANSI_936', 38: 'ANSI_932', 40: 'ANSI_949', 41: 'ANSI_950',
    29: 'ANSI_1251', 31: 'ANSI_1250', 32: 'ANSI_1253', 33: 'ANSI_1254', 34: 'ANSI_1255', 35: 'ANSI_1256',
    36: 'ANSI_1257', 37: 'ANSI_874' };

const degrees = (radians) => (num(radians) * 180) / Math.PI;

function num(value, otherwise = 0) {
    return typeof value === 'number' && Number.isFinite(value) ? value : otherwise;
}

function text(value) {
    return typeof value === 'string' ? value : '';
}

function point(value) {
    if (!value || typeof value !== 'object')
        return [0, 0, 0];
    return [num(value.x), num(value.y), num(value.z)];
}

// Line weights come as the file's index; drawings name them in 1/100 mm,
// with -1 by layer, -2 by block and -3 the default.
const LINE_WEIGHTS = [0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200,
    211];
const LINE_WEIGHT_CHOICES = { 29: -1, 30: -2, 31: -3 };

function lineWeight(index) {
    if (Number.isInteger(index) && index >= 0 && index < LINE_WEIGHTS.length)
        return LINE_WEIGHTS[index];
    return LINE_WEIGHT_CHOICES[index] ?? -3;
}

// The package names a true colour only where the entity has one.
function trueColor(entity) {
    return Number.isInteger(entity.color) && entity.color >= 0 ? entity.color : -1;
}

function look(entity) {
    return {
        layer: text(entity.layer) || '0',
        color: Number.isInteger(entity.colorIndex) ? entity.colorIndex : 256,
        lineType: text(entity.lineType),
        trueColor: trueColor(entity),
        lineWeight: lineWeight(entity.lineweight),
        lineTypeScale: num(entity.lineTypeScale, 1),
        visible: entity.isVisible !== false,
    };
}

function textData(entity, data) {
    return {
        text: text(data.text),
        position: point(data.startPoint),
        alignment: point(data.endPoint),
        height: num(data.textHeight),
        rotation: num(data.rotation),
        widthFactor: num(data.xScale, 1),
        style: text(data.styleName) || 'Standard',
        horizontal: num(data.halign),
        vertical: num(data.valign),
    };
}

function attribute(entity) {
    return {
        ...look(entity),
        ...textData(entity, entity.text || {}),
        tag: text(entity.tag),
        flags: num(entity.flags),
        fieldLength: num(entity.fieldLength),
    };
}

function pairsOf(type, entity, data) {
    const { layer, color, trueColor: rgb, lineWeight: weight, lineTypeScale, visible } = look(entity);
    const common = [[0, type], [100, 'AcDbEntity'], [8, layer]];
    if (color !== 256)
        common.push([62, String(color)]);
    if (rgb >= 0)
        common.push([420, String(rgb)]);
    if (weight !== -1)
        common.push([370, String(weight)]);
    if (lineTypeScale !== 1)
        common.push([48, String(lineTypeScale)]);
    if (!visible)
        common.push([60, '1']);
    return common.concat(data.map(([code, value]) => [code, typeof value === 'number' ? String(value) : value]));
}

function pointPairs(code, value) {
    const [x, y, z] = point(value);
    return [[code, x], [code + 10, y], [code + 20, z]];
}

// The kinds the kit keeps as their DXF pairs.
const AS_PAIRS = {
    XLINE: (e) => pairsOf('XLINE', e, [[100, 'AcDbXline'], ...pointPairs(10, e.firstPoint),
        ...pointPairs(11, e.unitDirection)]),
    RAY: (e) => pairsOf('RAY', e, [[100, 'AcDbRay'], ...pointPairs(10, e.firstPoint),
        ...pointPairs(11, e.unitDirection)]),
    '3DFACE': (e) => pairsOf('3DFACE', e, [[100, 'AcDbFace'], ...pointPairs(10, e.corner1),
        ...pointPairs(11, e.corner2), ...pointPairs(12, e.corner3), ...pointPairs(13, e.corner4),
        [70, num(e.flag)]]),
    SPLINE: (e) => {
        const knots = Array.isArray(e.knots) ? e.knots : [];
        const controls = Array.isArray(e.controlPoints) ? e.controlPoints : [];
        const fits = Array.isArray(e.fitPoints) ? e.fitPoints : [];
        return pairsOf('SPLINE', e, [[100, 'AcDbSpline'], [70, num(e.flag)], [71, num(e.degree, 3)],
            [72, knots.length], [73, controls.length], [74, fits.length],
            ...knots.map((k) => [40, num(k)]), ...controls.flatMap((p) => pointPairs(10, p)),
            ...fits.flatMap((p) => pointPairs(11, p))]);
    },
};

function hatchPath(path) {
    const vertices = Array.isArray(path.vertices) ? path.vertices : null;
    if (vertices)
        return { closed: !!path.isClosed, vertices: vertices.map((v) => [num(v.x), num(v.y), num(v.bulge)]) };
    const edges = Array.isArray(path.edges) ? path.edges : [];
    return {
        edges: edges.map((edge) => {
            switch (edge.type) {
            case 1: return { line: [point(edge.start), point(edge.end)] };
            case 2: return { arc: { center: point(edge.center), radius: num(edge.radius),
                start: degrees(edge.startAngle), end: degrees(edge.endAngle), counterClockwise: !!edge.isCCW } };
            default: return { other: num(edge.type) };
            }
        }),
    };
}

// A line family of a hatch pattern, already turned and scaled as the
// drawing keeps it.
function patternLine(line) {
    return { angle: degrees(line.angle), base: point(line.base), offset: point(line.offset),
        dashes: (Array.isArray(line.dashLengths) ? line.dashLengths : []).map((length) => num(length)) };
}

function entityOf(entity) {
    const type = entity.type;
    const base = { type, ...look(entity) };
    switch (type) {
    case 'LINE':
        return { ...base, start: point(entity.startPoint), end: point(entity.endPoint) };
    case 'CIRCLE':
        return { ...base, center: point(entity.center), radius: num(entity.radius) };
    case 'ARC':
        return { ...base, center: point(entity.center), radius: num(entity.radius),
            start: degrees(entity.startAngle), end: degrees(entity.endAngle) };
    case 'ELLIPSE':
        return { ...base, center: point(entity.center), majorAxis: point(entity.majorAxisEndPoint),
            ratio: num(entity.axisRatio, 1), start: num(entity.startAngle), end: num(entity.endAngle, 2 * Math.PI) };
    case 'POINT':
        return { ...base, position: point(entity.position) };
    case 'SOLID':
        return { ...base, corners: [point(entity.corner1), point(entity.corner2), point(entity.corner3),
            point(entity.corner4)] };
    case 'LWPOLYLINE':
        return { ...base, closed: (num(entity.flag) & 1) !== 0, width: num(entity.constantWidth),
            elevation: num(entity.elevation),
            vertices: (entity.vertices || []).map((v) => [num(v.x), num(v.y), num(v.bulge)]) };
    case 'POLYLINE2D':
    case 'POLYLINE3D':
        return { ...base, type: 'POLYLINE', space: type === 'POLYLINE3D' ? 3 : 2,
            closed: (num(entity.flag) & 1) !== 0, vertices: (entity.vertices || []).map(point) };
    case 'TEXT':
        return { ...base, ...textData(entity, entity) };
    case 'MTEXT':
        return { ...base, text: text(entity.text), position: point(entity.insertionPoint),
            height: num(entity.textHeight), width: num(entity.rectWidth), style: text(entity.styleName) || 'Standard',
            attachment: num(entity.attachmentPoint, 1), rotation: degrees(entity.rotation) };
    case 'INSERT':
        return { ...base, block: text(entity.name), position: point(entity.insertionPoint),
            scale: [num(entity.xScale, 1), num(entity.yScale, 1), num(entity.zScale, 1)],
            rotation: degrees(entity.rotation), attributes: (entity.attribs || []).map(attribute) };
    case 'ATTDEF':
        return { ...base, ...attribute(entity), prompt: text(entity.prompt) };
    case 'HATCH':
        return { ...base, pattern: text(entity.patternName) || 'SOLID', solid: num(entity.solidFill) === 1,
            paths: (entity.boundaryPaths || []).map(hatchPath), patternAngle: degrees(entity.patternAngle),
            patternScale: num(entity.patternScale, 1),
            patternLines: (entity.definitionLines || []).map(patternLine) };
    case 'DIMENSION':
        return { ...base, block: text(entity.name), style: text(entity.styleName) || 'Standard',
            kind: num(entity.dimensionType), definition: point(entity.definitionPoint),
            textPosition: point(entity.textPoint), text: text(entity.text),
            first: point(entity.subDefinitionPoint1), second: point(entity.subDefinitionPoint2),
            rotation: num(entity.rotationAngle) };
    case 'VIEWPORT':
        return { ...base, center: point(entity.viewportCenter), width: num(entity.width),
            height: num(entity.height), number: num(entity.viewportId), viewCenter: point(entity.displayCenter),
            viewHeight: num(entity.viewHeight) };
    default:
        if (AS_PAIRS[type])
            return { type, pairs: AS_PAIRS[type](entity) };
        return { type: String(type), unmodelled: true };
    }
}

function records(table, build) {
    return ((table && table.entries) || []).map(build);
}

function drawingOf(database, version, codePage) {
    const header = database.header || {};
    const blocks = records(database.tables.BLOCK_RECORD, (record) => ({
        name: text(record.name),
        handle: text(record.handle),
        basePoint: point(record.basePoint),
        entities: (record.entities || []).filter((e) => e.type !== 'ATTRIB').map(entityOf),
    }));
    const blockNames = new Map(blocks.map((block) => [block.handle, block.name]));
    return {
        format: FORMAT,
        version,
        codePage,
        header: {
            INSBASE: point(header.INSBASE),
            EXTMIN: point(header.EXTMIN),
            EXTMAX: point(header.EXTMAX),
            LTSCALE: num(header.LTSCALE, 1),
            TILEMODE: num(header.TILEMODE, 1),
            MEASUREMENT: num(header.MEASUREMENT, 1),
            INSUNITS: num(header.INSUNITS),
            CLAYER: text(header.CLAYER) || '0',
            TEXTSTYLE: text(header.TEXTSTYLE) || 'Standard',
            DIMSTYLE: text(header.DIMSTYLE) || 'Standard',
        },
        layers: records(database.tables.LAYER, (layer) => ({
            name: text(layer.name), color: Number.isInteger(layer.colorIndex) ? layer.colorIndex : 7,
            lineType: text(layer.lineType) || 'Continuous', off: !!layer.off, frozen: !!layer.frozen,
            // The package's own "locked" is read from a field LibreDWG does not
            // have, so it is always set; the layer's flags say it (4).
            locked: (num(layer.standardFlag) & 4) !== 0, lineWeight: lineWeight(layer.lineweight) })),
        lineTypes: records(database.tables.LTYPE, (type) => ({ name: text(type.name),
            description: text(type.description) })),
        textStyles: records(database.tables.STYLE, (style) => ({ name: text(style.name), font: text(style.font),
            bigFont: text(style.bigFont), height: num(style.fixedTextHeight), widthFactor: num(style.widthFactor, 1) })),
        dimensionStyles: records(database.tables.DIMSTYLE, (style) => ({ name: text(style.name) })),
        blocks: blocks.map(({ handle, ...block }) => block),
        layouts: ((database.objects && database.objects.LAYOUT) || []).map((layout) => ({
            name: text(layout.layoutName), tabOrder: num(layout.tabOrder),
            block: blockNames.get(text(layout.paperSpaceTableId)) || '',
            lowerLimit: point(layout.minLimit), upperLimit: point(layout.maxLimit) })),
    };
}

function main(argv) {
    if (argv.length !== 1) {
        console.error('usage: node dwgread.mjs DRAWING.dwg');
        return 2;
    }
    let bytes;
    try {
        bytes = readFileSync(argv[0]);
    } catch (failure) {
        console.error(`cannot read ${argv[0]}: ${failure.message}`);
        return 1;
    }
    return import('@mlightcad/libredwg-web').then(async ({ LibreDwg }) => {
        const wasm = fileURLToPath(new URL('./node_modules/@mlightcad/libredwg-web/wasm/', import.meta.url));
        const library = await LibreDwg.create(wasm);
        // Read through the module's own file system, which reports LibreDWG's
        // error code: from 128 on, the drawing was not read.
        library.FS.writeFile('drawing.dwg', new Uint8Array(bytes));
        const { error, data } = library.dwg_read_file('drawing.dwg');
        library.FS.unlink('drawing.dwg');
        if (!data || error >= CRITICAL_ERROR) {
            console.error(`LibreDWG could not read the drawing (error code ${error})`);
            return 1;
        }
        const version = library.dwg_get_version_type(data);
        const codePage = CODE_PAGES[library.dwg_get_codepage(data)] || 'ANSI_1252';
        const { database } = library.convertEx(data);
        library.dwg_free(data);
        process.stdout.write(JSON.stringify(drawingOf(database, text(version && version.hdr), codePage)));
        return 0;
    });
}

Promise.resolve()
    .then(() => main(process.argv.slice(2)))
    .then((code) => { process.exitCode = code; })
    .catch((failure) => {
        console.error(`the drawing could not be read: ${failure && failure.message ? failure.message : failure}`);
        process.exitCode = 1;
    });
