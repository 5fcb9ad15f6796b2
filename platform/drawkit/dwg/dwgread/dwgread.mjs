// Reads DWG drawings with LibreDWG's WebAssembly build for one program's
// session and answers each with what the drawing kit needs of it as JSON:
//
//   node dwgread.mjs               (serves drawings until its input ends)
//   node dwgread.mjs --fields      (the allow-list below, as JSON)
//
// Each request is one line on standard input: the drawing's path as
// hexadecimal bytes, so that no path can break the framing. Each answer on
// standard output is one line "drawing LENGTH" or "failure LENGTH" followed by
// that many bytes: the JSON document, or why the drawing was not read. Every
// drawing is read in a fresh instance of the library: an instance that has
// read one drawing cannot read another.
//
// Each entity crosses as the package's own object cut to the fields the
// allow-list names for its kind, values as the package gives them (angles in
// radians, line weights as the file's index); points become [x, y, z]. The
// kit maps each kind's fields with a table of its own. A field the package
// gives that the allow-list neither lets through nor leaves out with a reason
// is named in "unnamedFields", so that it cannot vanish unnoticed; a kind
// the allow-list lacks comes with its type only ("unmodelled").
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// The library writes its notices with console.log; standard output carries
// the drawing only.
console.log = console.error;
console.info = console.error;
console.warn = console.error;

const FORMAT = 'kelto-dwgread 2';
// Error codes of LibreDWG from this value on mean the drawing was not read.
const CRITICAL_ERROR = 128;
const CODE_PAGES = { 30: 'ANSI_1252', 39: 'ANSI_936', 38: 'ANSI_932', 40: 'ANSI_949', 41: 'ANSI_950',
    29: 'ANSI_1251', 31: 'ANSI_1250', 32: 'ANSI_1253', 33: 'ANSI_1254', 34: 'ANSI_1255', 35: 'ANSI_1256',
    36: 'ANSI_1257', 37: 'ANSI_874' };

const text = (value) => (typeof value === 'string' ? value : '');

// What the kit leaves out of every entity, and why.
const ENTITY_LEFT_OUT = {
    type: 'the kind itself, sent as "type"',
    handle: 'the kit gives entities handles of its own',
    ownerDictionaryHardId: 'the kit gives entities owners of its own',
    ownerBlockRecordSoftId: 'the kit gives entities owners of its own',
    subclassMarker: 'the kit writes the subclass markers of its own tables',
    colorName: 'a colour book name; the colour index and true colour stay',
    transparency: 'the kit draws no transparency',
    transparencyType: 'the kit draws no transparency',
    xdata: 'data of other applications, which the kit does not carry',
};
const FLAT = {
    thickness: 'the kit draws flat drawings',
    extrusionDirection: 'the kit draws in the plan of the world',
};
const LENGTH = 'the length of the list that follows';

const ENTITY_FIELDS = ['layer', 'colorIndex', 'color', 'lineType', 'lineweight', 'lineTypeScale', 'isVisible'];
const entity = (fields, leftOut = {}, nested = {}) =>
    ({ fields: [...ENTITY_FIELDS, ...fields], leftOut: { ...ENTITY_LEFT_OUT, ...leftOut }, nested });
const part = (fields, leftOut = {}, nested = {}) => ({ fields, leftOut, nested });

const TEXT_FIELDS = ['text', 'startPoint', 'endPoint', 'textHeight', 'rotation', 'xScale', 'obliqueAngle',
    'styleName', 'generationFlag', 'halign', 'valign'];
const ATTRIBUTE_LEFT_OUT = {
    lockPositionFlag: 'a lock for editors; the kit moves attributes only with their insert',
    duplicateRecordCloningFlag: 'a rule for copying between drawings, which the kit does not do',
    isReallyLocked: 'a lock for editors; the kit moves attributes only with their insert',
    mtextFlag: 'multiline attributes keep their one-line text',
    mtext: 'multiline attributes keep their one-line text',
    numberOfSecondaryAttrs: 'part of multiline attributes, which keep their one-line text',
    secondaryAttrsHardId: 'part of multiline attributes, which keep their one-line text',
    alignmentPoint: 'the same point as the text\'s own endPoint',
    annotationScale: 'the kit keeps no annotation scales',
    attrTag: 'the same name as tag',
};

// The allow-list: per kind of entity (or of a part of one), the fields that
// cross, those left out with the reason, and the kinds of nested objects.
const KINDS = {
    LINE: entity(['startPoint', 'endPoint'], FLAT),
    CIRCLE: entity(['center', 'radius'], FLAT),
    ARC: entity(['center', 'radius', 'startAngle', 'endAngle'], FLAT),
    ELLIPSE: entity(['center', 'majorAxisEndPoint', 'axisRatio', 'startAngle', 'endAngle'], FLAT),
    POINT: entity(['position'], { ...FLAT, angle: 'turns point styles, which the kit does not draw' }),
    SOLID: entity(['corner1', 'corner2', 'corner3', 'corner4'], FLAT),
    '3DFACE': entity(['corner1', 'corner2', 'corner3', 'corner4', 'flag']),
    XLINE: entity(['firstPoint', 'unitDirection']),
    RAY: entity(['firstPoint', 'unitDirection']),
    SPLINE: entity(['flag', 'degree', 'knotTolerance', 'controlTolerance', 'fitTolerance', 'startTangent',
        'endTangent', 'knots', 'weights', 'controlPoints', 'fitPoints'],
    { numberOfKnots: LENGTH, numberOfControlPoints: LENGTH, numberOfFitPoints: LENGTH }),
    LWPOLYLINE: entity(['flag', 'constantWidth', 'elevation', 'vertices'], { ...FLAT, numberOfVertices: LENGTH },
        { vertices: 'LWPOLYLINE vertex' }),
    'LWPOLYLINE vertex': part(['x', 'y', 'bulge', 'startWidth', 'endWidth'], { id: 'the vertex\'s place in the list' }),
    POLYLINE2D: entity(['flag', 'smoothType', 'startWidth', 'endWidth', 'vertices'], FLAT,
        { vertices: 'POLYLINE2D vertex' }),
    'POLYLINE2D vertex': part(['x', 'y', 'z', 'bulge', 'startWidth', 'endWidth', 'flag']),
    POLYLINE3D: entity(['flag', 'smoothType', 'vertices'],
        { ...FLAT, startWidth: 'a 3D polyline has no width', endWidth: 'a 3D polyline has no width' },
        { vertices: 'POLYLINE3D vertex' }),
    'POLYLINE3D vertex': part(['x', 'y', 'z', 'flag']),
    TEXT: entity(TEXT_FIELDS, FLAT),
    'attribute text': part(TEXT_FIELDS, FLAT),
    MTEXT: entity(['text', 'insertionPoint', 'textHeight', 'rectWidth', 'rectHeight', 'attachmentPoint',
        'drawingDirection', 'styleName', 'direction', 'rotation', 'lineSpacingStyle', 'lineSpacing'], {
        extrusionDirection: FLAT.extrusionDirection,
        extentsHeight: 'the size of the laid-out text, which the kit measures itself',
        extentsWidth: 'the size of the laid-out text, which the kit measures itself',
        backgroundFill: 'the kit draws texts without a background',
        fillBoxScale: 'the kit draws texts without a background',
        backgroundFillColor: 'the kit draws texts without a background',
        backgroundFillTransparency: 'the kit draws texts without a background',
        columnType: 'the kit lays out multiline texts in one column',
        columnFlowReversed: 'the kit lays out multiline texts in one column',
        columnAutoHeight: 'the kit lays out multiline texts in one column',
        columnWidth: 'the kit lays out multiline texts in one column',
        columnGutter: 'the kit lays out multiline texts in one column',
        columnHeightCount: 'the kit lays out multiline texts in one column',
        columnHeights: 'the kit lays out multiline texts in one column',
    }),
    INSERT: entity(['name', 'insertionPoint', 'xScale', 'yScale', 'zScale', 'rotation', 'columnCount', 'rowCount',
        'columnSpacing', 'rowSpacing', 'attribs'], { extrusionDirection: FLAT.extrusionDirection },
    { attribs: 'ATTRIB' }),
    ATTRIB: entity(['text', 'tag', 'flags', 'fieldLength'], ATTRIBUTE_LEFT_OUT, { text: 'attribute text' }),
    ATTDEF: entity(['text', 'prompt', 'tag', 'flags', 'fieldLength'], ATTRIBUTE_LEFT_OUT,
        { text: 'attribute text' }),
    HATCH: entity(['patternName', 'solidFill', 'associativity', 'boundaryPaths', 'hatchStyle', 'patternType',
        'patternAngle', 'patternScale', 'definitionLines', 'pixelSize', 'seedPoints'], {
        extrusionDirection: FLAT.extrusionDirection,
        numberOfBoundaryPaths: LENGTH, numberOfDefinitionLines: LENGTH, numberOfSeedPoints: LENGTH,
        gradientFlag: 'the kit fills gradients with the hatch\'s colour',
        gradientColorFlag: 'the kit fills gradients with the hatch\'s colour',
        gradientName: 'the kit fills gradients with the hatch\'s colour',
        gradientRotation: 'the kit fills gradients with the hatch\'s colour',
        gradientDefinition: 'the kit fills gradients with the hatch\'s colour',
        colorTint: 'the kit fills gradients with the hatch\'s colour',
        gradientColors: 'the kit fills gradients with the hatch\'s colour',
    }, { boundaryPaths: 'HATCH path', definitionLines: 'HATCH pattern line' }),
    'HATCH path': part(['boundaryPathTypeFlag', 'hasBulge', 'isClosed', 'vertices', 'edges'],
        { numberOfVertices: LENGTH, numberOfEdges: LENGTH }, { vertices: 'HATCH vertex', edges: 'HATCH edge' }),
    'HATCH vertex': part(['x', 'y', 'bulge']),
    'HATCH edge': part(['type', 'start', 'end', 'center', 'radius', 'startAngle', 'endAngle', 'isCCW']),
    'HATCH pattern line': part(['angle', 'base', 'offset', 'dashLengths'], { numberOfDashLengths: LENGTH }),
    DIMENSION: entity(['name', 'styleName', 'dimensionType', 'definitionPoint', 'textPoint', 'text',
        'attachmentPoint', 'textLineSpacingStyle', 'textLineSpacingFactor', 'measurement', 'subDefinitionPoint1',
        'subDefinitionPoint2', 'rotationAngle', 'obliqueAngle'], {
        extrusionDirection: FLAT.extrusionDirection,
        version: 'the version of the dimension\'s object, which the kit writes its own',
        textRotation: 'drawn from the dimension\'s block, which holds the text as the drawing shows it',
        ocsRotation: 'drawn from the dimension\'s block, which holds the text as the drawing shows it',
        insertionPoint: 'drawn from the dimension\'s block, which is placed where the drawing shows it',
        centerPoint: 'a point of angular and ordinate dimensions, which the kit draws from their block',
        arcPoint: 'a point of angular and ordinate dimensions, which the kit draws from their block',
    }),
    VIEWPORT: entity(['viewportCenter', 'width', 'height', 'viewportId', 'displayCenter', 'viewDirection',
        'targetPoint', 'viewHeight', 'viewTwistAngle', 'statusBitFlags'], Object.fromEntries([
        'status', 'snapBase', 'snapSpacing', 'gridSpacing', 'perspectiveLensLength', 'frontClipZ', 'backClipZ',
        'snapAngle', 'circleZoomPercent', 'sheetName', 'renderMode', 'ucsPerViewport', 'ucsOrigin', 'ucsXAxis',
        'ucsYAxis', 'ucsId', 'ucsBaseId', 'orthographicType', 'elevation', 'shadePlotMode', 'majorGridFrequency',
        'backgroundId', 'shadePlotId', 'visualStyleId', 'isDefaultLighting', 'defaultLightingType', 'brightness',
        'contrast', 'sunId'].map((field) => [field, 'editing, 3D and rendering settings of the view; the kit '
            + 'shows each sheet viewport from its centre, size, view and height'])),
    ),
};

function isPoint(value) {
    return typeof value.x === 'number' && typeof value.y === 'number' && Object.keys(value).length <= 3;
}

// The object cut to its kind's allow-list; a field neither let through nor
// left out goes into `unnamed`.
function cut(kind, object, unnamed) {
    const { fields, leftOut, nested } = KINDS[kind];
    for (const field of Object.keys(object)) {
        if (!fields.includes(field) && !(field in leftOut))
            unnamed.add(`${kind}.${field}`);
    }
    const kept = {};
    for (const field of fields) {
        const value = object[field];
        if (value !== undefined && value !== null)
            kept[field] = valueOf(value, nested[field], unnamed);
    }
    return kept;
}

function valueOf(value, kind, unnamed) {
    if (Array.isArray(value))
        return value.map((item) => valueOf(item, kind, unnamed));
    if (typeof value !== 'object')
        return value;
    if (kind)
        return cut(kind, value, unnamed);
    return isPoint(value) ? [value.x, value.y, typeof value.z === 'number' ? value.z : 0] : {};
}

function entityOf(object, unnamed) {
    const type = text(object.type);
    if (!KINDS[type] || !KINDS[type].fields.includes('layer'))
        return { type, unmodelled: true };
    return { type, ...cut(type, object, unnamed) };
}

const point = (value) => (value && typeof value === 'object' ? valueOf(value, undefined, new Set()) : [0, 0, 0]);
const num = (value, otherwise = 0) => (typeof value === 'number' && Number.isFinite(value) ? value : otherwise);

function records(table, build) {
    return ((table && table.entries) || []).map(build);
}

function drawingOf(database, version, codePage) {
    const header = database.header || {};
    const unnamed = new Set();
    const blocks = records(database.tables.BLOCK_RECORD, (record) => ({
        name: text(record.name),
        handle: text(record.handle),
        basePoint: point(record.basePoint),
        entities: (record.entities || []).filter((e) => e.type !== 'ATTRIB').map((e) => entityOf(e, unnamed)),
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
        // The package's own "locked" is read from a field LibreDWG does not
        // have, so it is always set; the layer's flags say it (4).
        layers: records(database.tables.LAYER, (layer) => ({
            name: text(layer.name), colorIndex: num(layer.colorIndex, 7), lineType: text(layer.lineType),
            off: !!layer.off, frozen: !!layer.frozen, standardFlag: num(layer.standardFlag),
            lineweight: num(layer.lineweight, 31) })),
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
        unnamedFields: [...unnamed].sort(),
    };
}

// The drawing at `path` (a Buffer, the path's own bytes) as JSON; throws
// with the reason when it cannot be read.
async function drawingAt(LibreDwg, path) {
    let bytes;
    try {
        bytes = readFileSync(path);
    } catch (failure) {
        throw new Error(`cannot read ${path.toString()}: ${failure.message}`);
    }
    const wasm = fileURLToPath(new URL('./node_modules/@mlightcad/libredwg-web/wasm/', import.meta.url));
    const library = await LibreDwg.create(wasm);
    // Read through the module's own file system, which reports LibreDWG's
    // error code: from 128 on, the drawing was not read.
    library.FS.writeFile('drawing.dwg', new Uint8Array(bytes));
    const { error, data } = library.dwg_read_file('drawing.dwg');
    library.FS.unlink('drawing.dwg');
    if (!data || error >= CRITICAL_ERROR)
        throw new Error(`LibreDWG could not read the drawing (error code ${error})`);
    const version = library.dwg_get_version_type(data);
    const codePage = CODE_PAGES[library.dwg_get_codepage(data)] || 'ANSI_1252';
    const { database } = library.convertEx(data);
    library.dwg_free(data);
    return JSON.stringify(drawingOf(database, text(version && version.hdr), codePage));
}

function answer(kind, body) {
    const bytes = Buffer.from(body, 'utf8');
    process.stdout.write(Buffer.concat([Buffer.from(`${kind} ${bytes.length}\n`, 'latin1'), bytes]));
}

async function answerRequest(LibreDwg, request) {
    if (!/^(?:[0-9a-f]{2})+$/.test(request)) {
        answer('failure', 'the request is not a path in hexadecimal bytes');
        return;
    }
    try {
        answer('drawing', await drawingAt(LibreDwg, Buffer.from(request, 'hex')));
    } catch (failure) {
        answer('failure', String(failure && failure.message ? failure.message : failure));
    }
}

async function serve() {
    const { LibreDwg } = await import('@mlightcad/libredwg-web');
    let pending = Buffer.alloc(0);
    for await (const chunk of process.stdin) {
        pending = Buffer.concat([pending, chunk]);
        for (let end = pending.indexOf(10); end >= 0; end = pending.indexOf(10)) {
            const request = pending.subarray(0, end).toString('latin1');
            pending = pending.subarray(end + 1);
            await answerRequest(LibreDwg, request);
        }
    }
}

function main(argv) {
    if (argv.length === 1 && argv[0] === '--fields') {
        process.stdout.write(JSON.stringify(KINDS));
        return 0;
    }
    if (argv.length !== 0) {
        console.error('usage: node dwgread.mjs [--fields]');
        return 2;
    }
    return serve().then(() => 0);
}

Promise.resolve()
    .then(() => main(process.argv.slice(2)))
    .then((code) => { process.exitCode = code; })
    .catch((failure) => {
        console.error(`the DWG reader failed: ${failure && failure.message ? failure.message : failure}`);
        process.exitCode = 1;
    });
