// Plays the web build in headless Chromium as a family would on a tablet, with touch events:
// first frame, greeting, world, a game from its sign and home again, sound after the first
// touch, the parents' page (sound off, Swedish) kept over a reload, a start with the server gone,
// and a missing or damaged data file. The world's picture is compared with the desktop's headless
// screenshot after the same touches. Prints the figures (load times, frame times) it measures.
//   node browser-test.js --site DIR --game DESKTOP_HAYLOFT --out DIR [--figures]
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");

const options = {};
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--figures") options.figures = true;
  else options[a.replace(/^--/, "")] = process.argv[++i];
}
const W = 1024, H = 768;
fs.mkdirSync(options.out, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) passed++; else failed++;
  console.log((ok ? "ok   " : "FAIL ") + what + (detail ? "  (" + detail + ")" : ""));
  return ok;
}

// A static server on 127.0.0.1 that gzips what the browser accepts gzipped, as hosts do.
function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".json": "application/json", ".webmanifest": "application/manifest+json",
                  ".png": "image/png", ".data": "application/octet-stream" };
  const gzipped = new Map();
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end("not found"); return;
    }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && path.extname(file) !== ".png") {
      if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(body, { level: 9 }));
      body = gzipped.get(file);
      headers["Content-Encoding"] = "gzip";
    }
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve({
    url: "http://127.0.0.1:" + server.address().port + "/",
    close: () => new Promise(r => { server.closeAllConnections(); server.close(r); }),
  })));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["chromium", "chromium-browser", "google-chrome"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error("No Chromium on PATH (set CHROMIUM to its path)");
}

async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "hayloft-chromium-"));
  const args = ["--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--autoplay-policy=user-gesture-required",
                ...extraArgs];
  // Playwright adds --headless and, for every user, --no-sandbox.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args,
    viewport: { width: W, height: H }, deviceScaleFactor: 1, hasTouch: true, isMobile: false, locale: "en-US",
  });
  return { context, profile };
}

// The desktop game headless, with the same touches and clock.
function desktopScreenshot(script, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "hayloft-desktop-"));
  fs.writeFileSync(path.join(dir, "replay.txt"), script + `at 21 screenshot ${dir}/${name}\nat 21.1 quit\n`);
  execFileSync(options.game, ["--headless", "--window", `${W}x${H}`, "--seed", "7", "--replay",
                              path.join(dir, "replay.txt"), "--data-dir", path.join(dir, "data")], { stdio: "pipe" });
  return path.join(dir, name);
}

// Mean absolute difference of two same-sized PNG screenshots, 0 to 255, through Chromium's decoder.
async function meanDifference(page, a, b) {
  const load = f => "data:image/png;base64," + fs.readFileSync(f).toString("base64");
  return page.evaluate(async ([a, b]) => {
    const pixels = async src => {
      const img = new Image(); img.src = src; await img.decode();
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.width !== q.width || p.height !== q.height) return 255;
    let sum = 0;
    for (let i = 0; i < p.data.length; i += 4)
      sum += Math.abs(p.data[i] - q.data[i]) + Math.abs(p.data[i + 1] - q.data[i + 1]) + Math.abs(p.data[i + 2] - q.data[i + 2]);
    return sum / (p.width * p.height * 3);
  }, [load(a), load(b)]);
}

// The middle of the first run of link-blue pixels in a screenshot, or null.
async function bluePoint(page, file) {
  const src = "data:image/png;base64," + fs.readFileSync(file).toString("base64");
  return page.evaluate(async src => {
    const img = new Image(); img.src = src; await img.decode();
    const c = new OffscreenCanvas(img.width, img.height), g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    for (let y = 0; y < img.height; y++) {
      let run = [];
      for (let x = 0; x < img.width; x++) {
        const i = 4 * (y * img.width + x), blue = d[i + 2] > 150 && d[i] < 80 && d[i + 1] < 120;
        if (blue) run.push(x);
        else if (run.length && x - run[run.length - 1] > 12) { if (run.length >= 6) return [run[0] + (run[run.length - 1] - run[0]) / 2, y + 3]; run = []; }
      }
    }
    return null;
  }, src);
}

// Touches through the DevTools protocol: real touch events, the way a tablet sends them.
class Fingers {
  constructor(cdp) { this.cdp = cdp; }
  send(type, points) {
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
  }
  async tap(x, y) {  // a finger's tap: about six frames
    await this.send("touchStart", [[x, y, 0]]);
    await sleep(100);
    await this.send("touchEnd", []);
  }
  async drag(x0, y0, x1, y1, seconds, holdSeconds) {
    await this.send("touchStart", [[x0, y0, 0]]);
    const steps = 5;
    for (let i = 1; i <= steps; i++) {
      await sleep(seconds * 1000 / steps);
      await this.send("touchMove", [[x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, 0]]);
    }
    await sleep(holdSeconds * 1000);
    await this.send("touchEnd", []);
  }
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Scene dump helpers (the same tree as the desktop's replay dump).
function find(node, name) {
  if (!node) return null;
  if (Array.isArray(node)) { for (const n of node) { const f = find(n, name); if (f) return f; } return null; }
  if (node.scenes) return find(node.scenes.flatMap(s => s.objects), name);
  if (node.name === name) return node;
  return find(node.children || [], name);
}
const state = (dump, object, kind) => (find(dump, object)?.components || []).find(c => c.kind === kind);
// A UI element's centre in page pixels (the dump's y grows upwards).
const screenOf = (dump, name) => { const s = find(dump, name).screen; return [s[0], H - s[1]]; };
// A world object's place on the page through the main camera.
function worldToPage(dump, object) {
  const camera = find(dump, "Main Camera"), size = state(dump, "Main Camera", "Camera").orthographicSize;
  const perUnit = H / 2 / size, p = find(dump, object.name === undefined ? object : object.name) && object.position;
  return [W / 2 + (p[0] - camera.position[0]) * perUnit, H / 2 - (p[1] - camera.position[1]) * perUnit];
}
function signOf(dump, place) {
  const start = find(dump, "Start" + place);
  return start && find(start, "Sign");
}

async function untilDump(page, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let dump;
  while (Date.now() < end) {
    dump = await page.evaluate(() => Module.hayloftDump());
    if (test(dump)) return dump;
    await sleep(250);
  }
  throw new Error("Timed out waiting for " + what);
}

async function firstFrame(page, url, timeoutSeconds = 30) {
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.hayloftStarted, null, { timeout: timeoutSeconds * 1000 });
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  return (Date.now() - t0) / 1000;
}

// Loudest sample the game's sound node sends in the next second (0 when silent or not running).
function loudness(page) {
  return page.evaluate(async () => {
    const sdl = Module.SDL2;
    if (!sdl || !sdl.audioContext || !sdl.audio || !sdl.audio.scriptProcessorNode) return { state: "none", peak: 0 };
    const analyser = sdl.audioContext.createAnalyser();
    analyser.fftSize = 2048;
    sdl.audio.scriptProcessorNode.connect(analyser);
    const buffer = new Float32Array(analyser.fftSize);
    let peak = 0;
    for (let i = 0; i < 20; i++) {
      await new Promise(r => setTimeout(r, 50));
      analyser.getFloatTimeDomainData(buffer);
      for (const v of buffer) peak = Math.max(peak, Math.abs(v));
    }
    sdl.audio.scriptProcessorNode.disconnect(analyser);
    return { state: sdl.audioContext.state, peak };
  });
}

// Milliseconds of game time per frame and frames per second over a few seconds.
async function frameTimes(page, seconds = 3) {
  return page.evaluate(async seconds => {
    const times = [];
    let last = performance.now(), frames = 0;
    const start = last;
    await new Promise(done => {
      const tick = now => { frames++; times.push(now - last); last = now; if (now - start < seconds * 1000) requestAnimationFrame(tick); else done(); };
      requestAnimationFrame(tick);
    });
    times.sort((a, b) => a - b);
    return { fps: frames / seconds, medianFrameMs: times[Math.floor(times.length / 2)],
             p95FrameMs: times[Math.floor(times.length * 0.95)], gameMs: Module._hayloft_frame_ms() };
  }, seconds);
}

async function main() {
  const site = path.resolve(options.site);
  const server = await serve(site);
  const errors = [];
  const { context } = await launch(["--disable-gpu"]);
  const page = context.pages()[0] || await context.newPage();
  page.on("console", m => { if (m.type() === "error" || /^error:/.test(m.text())) errors.push(m.text()); });
  page.on("pageerror", e => errors.push(e.stack ? String(e.stack).split("\n").slice(0, 8).join(" | ") : String(e)));
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp);

  // First visit: the first frame, then the same touches as the desktop replay below.
  const firstSeconds = await firstFrame(page, server.url + "?seed=7");
  const started = await page.evaluate(() => Module.hayloftStarted);
  const at = async t => { const now = await page.evaluate(() => performance.now()); await sleep(Math.max(0, started + t * 1000 - now)); };
  check(firstSeconds < 5, "first frame within a few seconds on localhost", firstSeconds.toFixed(2) + " s");
  const shot0 = path.join(options.out, "first-frame.png");
  await page.screenshot({ path: shot0 });

  // Browsers hold sound back until a gesture; a headless one may not, so the hold is made here
  // and the first touch must lift it.
  const before = await page.evaluate(async () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return "none";
    await ctx.suspend();
    return ctx.state;
  });
  await at(2);
  await fingers.tap(512, 384);  // the greeting
  await sleep(300);
  const sound = await loudness(page);
  check(before === "suspended" && sound.state === "running", "sound held back until the first touch, then running",
        `before ${before}, after ${sound.state}`);
  check(sound.peak > 0.001, "the game's sound node sends sound", "peak " + sound.peak.toFixed(4));

  await at(18);
  await fingers.drag(700, H - 400, 300, H - 400, 0.5, 0.7);
  await at(21);
  const worldShot = path.join(options.out, "world.png");
  await page.screenshot({ path: worldShot });
  let dump = await page.evaluate(() => Module.hayloftDump());
  check(find(dump, "World") && find(dump, "FrontScreens") !== undefined, "through the greeting into the world");
  const desktopWorld = desktopScreenshot(
    "at 2 down 0 512 384\nat 2.1 up 0 512 384\nat 18 down 0 700 400\n" +
    [1, 2, 3, 4, 5].map(i => `at ${18 + 0.1 * i} move 0 ${700 - 80 * i} 400\n`).join("") + "at 19.2 up 0 300 400\n", "world.png");
  fs.copyFileSync(desktopWorld, path.join(options.out, "world-desktop.png"));
  const worldDiff = await meanDifference(page, worldShot, desktopWorld);
  check(worldDiff < 6, "the world looks as on the desktop after the same touches", "mean difference " + worldDiff.toFixed(2) + " of 255");

  // A game from its sign, and the home button back to the world.
  const place = ["Scarecrow", "SheepPen", "Stable", "Disco"].find(p => {
    const sign = signOf(dump, p); if (!sign) return false;
    const [x, y] = worldToPage(dump, sign); return x > 80 && x < W - 80 && y > 80 && y < H - 80;
  });
  check(!!place, "a start sign on screen", place);
  if (place) {
    const [sx, sy] = worldToPage(dump, signOf(dump, place));
    await fingers.tap(sx, sy);
    dump = await untilDump(page, d => state(d, "GameManager", "GameManager")?.isGameStarted === true, 10, "the game to start");
    dump = await untilDump(page, d => { const h = find(d, "Home") || find(d, "HomeButton"); return h && h.activeInHierarchy && h.screen; }, 15, "the home button");
    const frames = await frameTimes(page, 2);
    await page.screenshot({ path: path.join(options.out, "game.png") });
    check(true, place + " started from its sign", `${frames.fps.toFixed(0)} fps`);
    const home = find(dump, "Home") ? "Home" : "HomeButton";
    await fingers.tap(...screenOf(dump, home));
    dump = await untilDump(page, d => state(d, "GameManager", "GameManager")?.isGameStarted === false, 15, "the world after home");
    check(true, "the home button brings the world back");
    await sleep(2000);
    await page.screenshot({ path: path.join(options.out, "home.png") });
  }

  // Turned to portrait and back: the canvas follows the window.
  for (const [w, h] of [[600, 900], [W, H]]) {
    await page.setViewportSize({ width: w, height: h });
    await sleep(1500);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(size[0] === w && size[1] === h, `the canvas follows the window to ${w} x ${h}`, size.join(" x "));
    if (w !== W) await page.screenshot({ path: path.join(options.out, "portrait.png") });
  }

  // Two fingers at once in the world: both reach the game, nothing breaks.
  await fingers.send("touchStart", [[300, 300, 0], [700, 300, 1]]);
  await sleep(80);
  await fingers.send("touchMove", [[320, 300, 0], [680, 300, 1]]);
  await sleep(80);
  await fingers.send("touchEnd", []);

  // The parents' page: the gate's sum, sound off and Swedish.
  dump = await untilDump(page, d => find(d, "ParentButton")?.activeInHierarchy, 15, "the parents' button");
  await fingers.tap(...screenOf(dump, "ParentButton"));
  dump = await untilDump(page, d => find(d, "Question")?.activeInHierarchy && find(d, "Digit0")?.activeInHierarchy, 10, "the gate");
  const question = find(dump, "Question").components.find(c => "text" in c).text;
  const answer = String(question.match(/\d+/g).slice(0, 3).reduce((s, n) => s + Number(n), 0));
  for (const digit of answer) { await fingers.tap(...screenOf(dump, "Digit" + digit)); await sleep(300); }
  dump = await untilDump(page, d => find(d, "AppInfo")?.activeInHierarchy && find(d, "Sound")?.activeInHierarchy, 10, "the parents' page");
  await sleep(1000);
  // A link (the blue words of the credits) opens its address in a new tab.
  const pageShot = path.join(options.out, "parents.png");
  await page.screenshot({ path: pageShot });
  const link = await bluePoint(page, pageShot);
  // Nothing leaves this machine: the outside address is asked for and answered here with a refusal.
  const outside = [];
  const refuse = route => { outside.push(route.request().url()); return route.abort(); };
  const isOutside = url => url.hostname !== "127.0.0.1";
  await context.route(isOutside, refuse);
  let opened = null;
  if (link) {
    const popup = context.waitForEvent("page", { timeout: 5000 }).catch(() => null);
    await fingers.tap(...link);
    opened = await popup;
    await sleep(1000);
  }
  check(opened && outside.some(u => /^https?:/.test(u)), "a link on the parents' page opens in a new tab",
        opened ? outside[0] || "no address asked for" : "no new tab");
  if (opened) await opened.close();
  await context.unroute(isOutside, refuse);
  await fingers.tap(...screenOf(dump, "Sound"));
  await sleep(500);
  // The languages are listed at the foot of the page's column: the current language's button
  // scrolls down to them, then Swedish is where the new dump shows it.
  await fingers.tap(...screenOf(dump, "CurrentLanguage"));
  await sleep(1500);
  dump = await page.evaluate(() => Module.hayloftDump());
  await fingers.tap(...screenOf(dump, "Language.sv"));
  await sleep(1500);
  await page.screenshot({ path: path.join(options.out, "parents-sv.png") });
  // Written to the browser's storage within a second or so.
  await page.waitForFunction(() => (Module.hayloftSaved || 0) > 0, null, { timeout: 10000 }).catch(() => {});
  await sleep(1500);

  await firstFrame(page, server.url + "?seed=7");
  await sleep(1000);
  const stored = await page.evaluate(() => JSON.parse(Module.FS.readFile("/libsdl/Pelkin/Hayloft/settings.json", { encoding: "utf8" })));
  check(stored.language === "sv" && Number(stored.sound_volume) === 0, "sound switch and language kept after a reload",
        JSON.stringify({ language: stored.language, sound_volume: stored.sound_volume }));
  const greeting = await untilDump(page, d => find(d, "Intro") || find(d, "ParentButton"), 10, "the greeting");
  await page.screenshot({ path: path.join(options.out, "reload-sv.png") });
  check(!!greeting, "the game starts again after the reload");

  // With the server gone, the page still starts from its offline copy.
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && !!navigator.serviceWorker.controller, null, { timeout: 20000 });
  await server.close();
  let offline = false;
  try { await firstFrame(page, server.url + "?seed=7", 20); offline = true; } catch (e) { offline = false; }
  check(offline, "the page starts with the network cut after one visit");
  if (offline) {
    await sleep(3000);  // the greeting has faded in
    await page.screenshot({ path: path.join(options.out, "offline.png") });
  }
  await context.close();

  // A missing or damaged data file: one clear message on the page, not a black canvas.
  for (const [what, spoil] of [["missing", f => fs.unlinkSync(f)],
                               ["cut short", f => fs.truncateSync(f, fs.statSync(f).size - 1000)],
                               ["damaged", f => { const b = fs.readFileSync(f); b[b.length >> 1] ^= 0xff; fs.writeFileSync(f, b); }]]) {
    const broken = fs.mkdtempSync(path.join(os.tmpdir(), "hayloft-broken-"));
    for (const f of fs.readdirSync(site)) fs.copyFileSync(path.join(site, f), path.join(broken, f));
    spoil(path.join(broken, "hayloft.data"));
    const s = await serve(broken);
    const b = await launch(["--disable-gpu"]);
    const p = b.context.pages()[0] || await b.context.newPage();
    await p.goto(s.url);
    let text = "";
    try {
      await p.waitForFunction(() => document.getElementById("status").classList.contains("failed"), null, { timeout: 15000 });
      text = await p.evaluate(() => document.getElementById("status").innerText);
    } catch (e) {}
    check(/hayloft\.data/.test(text) && /could not|damaged/.test(text), "a " + what + " data file gives a clear message", text.replace(/\s+/g, " ").slice(0, 120));
    await p.screenshot({ path: path.join(options.out, "data-" + what.replace(" ", "-") + ".png") });
    await b.context.close();
    await s.close();
    fs.rmSync(broken, { recursive: true, force: true });
  }

  const unexpected = errors.filter(e => !/ScriptProcessorNode|GPU stall|favicon/.test(e));
  check(unexpected.length === 0, "no error on the page", unexpected.slice(0, 3).join(" | "));

  if (options.figures) await figures(site);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// Load times through DevTools' network emulation, and frame times per scene with and without WebGL.
async function figures(site) {
  const server = await serve(site);
  for (const [name, down, latency] of [["localhost", 0, 0], ["20 Mbit/s, 40 ms", 20e6, 40], ["4 Mbit/s, 80 ms", 4e6, 80]]) {
    const { context } = await launch(["--disable-gpu"]);
    const page = context.pages()[0] || await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    if (down) await cdp.send("Network.emulateNetworkConditions", { offline: false, latency, downloadThroughput: down / 8, uploadThroughput: down / 8 });
    const seconds = await firstFrame(page, server.url, 120);
    console.log(`figure: first frame, ${name}: ${seconds.toFixed(2)} s`);
    await context.close();
  }
  for (const [name, args, query] of [["WebGL (SwiftShader)", ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"], ""],
                                     ["no WebGL (software path)", ["--disable-gpu", "--disable-webgl"], ""]]) {
    const { context } = await launch(args);
    const page = context.pages()[0] || await context.newPage();
    const log = [];
    page.on("console", m => log.push(m.text()));
    for (const scene of ["", "ChickenCoop", "Disco", "FlowerGarden", "Garage", "House", "Scarecrow", "SheepPen", "Stable"]) {
      await firstFrame(page, server.url + (scene ? "?scene=" + scene : "") + query, 60);
      await sleep(scene ? 6000 : 20000);  // the world once the opening move is over
      const f = await frameTimes(page, 3);
      const drawing = (log.find(l => /Drawing with/.test(l)) || "").replace(/^info: /, "");
      console.log(`figure: ${name}, ${scene || "world"}: ${f.fps.toFixed(1)} fps, frame interval median ${f.medianFrameMs.toFixed(1)} ms, p95 ${f.p95FrameMs.toFixed(1)} ms, game ${f.gameMs.toFixed(2)} ms a frame [${drawing}]`);
    }
    await context.close();
  }
  await server.close();
}

main().catch(e => { console.log("FAIL " + (e.stack || e)); console.log(`${passed} passed, ${failed + 1} failed`); process.exit(1); });
