// Drives the browser build in headless Chromium (puppeteer-core, the
// machine's own Chromium): serves the site on 127.0.0.1, runs scenarios
// inside the page, and drives the game by touch.
//
//   node tests/web/browser.mjs SITE scenario NAME [NAME...]
//   node tests/web/browser.mjs SITE touch
//   node tests/web/browser.mjs SITE persist
//   node tests/web/browser.mjs SITE adapt
//   node tests/web/browser.mjs SITE config
//   node tests/web/browser.mjs SITE shot FILE.png [WxH]
//   node tests/web/browser.mjs SITE bench
//
// Each prints one line per case ("ok NAME" / "FAIL NAME: why") and the page's
// console on failure, then "N passed, M failed"; the exit code is 0 only when
// every case passed.
import { execFileSync } from "node:child_process";
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "../../app/web/serve.mjs";

// puppeteer-core lives in the web build's cache folder (scripts/web installs
// it there), named by SHUTIN_NODE_MODULES.
const require = createRequire(path.join(process.env.SHUTIN_NODE_MODULES || "node_modules", "index.js"));
const puppeteer = require("puppeteer-core");

const [site, mode, ...rest] = process.argv.slice(2);
if (!site || !mode) {
  console.error("usage: browser.mjs SITE scenario|touch|persist|adapt|config|shot|bench ...");
  process.exit(2);
}

function findChromium() {
  if (process.env.SHUTIN_CHROMIUM) return process.env.SHUTIN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no Chromium on PATH (set SHUTIN_CHROMIUM)");
}

async function launch() {
  const args = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required"];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                            userDataDir: undefined, protocolTimeout: 600000 });
}

// Opens the page with `query` and resolves with the exit code and the console.
async function runPage(browser, base, query, { timeout = 300000, viewport = { width: 1280, height: 720 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  await page.goto(base + "?" + query, { waitUntil: "load" });
  try {
    await page.waitForFunction(() => window.shutInExitCode !== undefined, { timeout, polling: 250 });
  } catch {
    return { page, code: null, lines };
  }
  const code = await page.evaluate(() => window.shutInExitCode);
  return { page, code, lines };
}

// Resolves true once a console line matches `pattern`, false after `timeout` ms.
async function waitForLine(lines, pattern, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (lines.some((l) => pattern.test(l))) return true;
    await new Promise((r) => setTimeout(r, 200));
  }
  return false;
}

// Taps through the first start (consent: Accept, brightness: Done) and the
// menu's Play, at the places they have on a 1280x720 screen scaled to the
// page's size (the game's canvases scale with the screen), and waits until
// the level is up: the page's watch list must start with
// [["menu_loading", "active"], ["player", "position"]]. Resolves true once
// the player stands in the house.
async function playFromMenu(page, lines, { width, height }, { started = false } = {}) {
  const cdp = await page.target().createCDPSession();
  const tap = async (x, y) => {
    const at = { x: x * width / 1280, y: y * height / 720, id: 9 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at] });
    await new Promise((r) => setTimeout(r, 120));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await new Promise((r) => setTimeout(r, 500));
  };
  if (!started && !(await waitForLine(lines, /Shut In \d/, 60000))) return false;
  await new Promise((r) => setTimeout(r, 3000));
  await tap(760, 452);  // consent: Accept
  await tap(640, 588);  // brightness: Done (above the banner)
  await tap(640, 530);  // Play
  const end = Date.now() + 90000;
  let clearSince = null;
  while (Date.now() < end) {
    const s = await page.evaluate(() => window.shutInState || null);
    const inHouse = !!s && s.values[0].ok && s.values[0].value === false && s.values[1].ok;
    // An interstitial may greet the player in the house, a few frames after
    // it comes up: its Close button (top right) works once the ad has run
    // for a moment. It is tapped left of the pause button it covers, in
    // case the ad ends first. The house counts once no ad came for 2 s.
    if (inHouse && s.fullScreenAd) await tap(1090, 52);
    if (!inHouse || s.fullScreenAd) clearSince = null;
    else if (clearSince === null) clearSince = Date.now();
    else if (Date.now() - clearSince >= 2000) return true;
    await new Promise((r) => setTimeout(r, 250));
  }
  return false;
}

let passed = 0, failed = 0;
function report(name, ok, why, lines) {
  if (ok) {
    passed++;
    console.log("ok " + name);
    if (process.env.SHUTIN_WEB_VERBOSE) for (const l of lines || []) console.log("  | " + l);
    return;
  }
  failed++;
  console.log("FAIL " + name + ": " + why);
  for (const l of (lines || []).slice(-40)) console.log("  | " + l);
}

// The remote configuration's answers for the config mode, served beside the
// site. The good one changes a key the game has a default for ("0.9").
const configAnswers = {
  "/good.json": { body: JSON.stringify({ config_test_string: "1.0", ad_interval_interstitial_seconds: 120 }) },
  "/malformed.json": { body: '{"config_test_string": "1.0", ' },
  "/refused.json": { body: JSON.stringify({ config_test_string: ["1.0"] }) },
  "/oversized.json": { body: JSON.stringify({ config_test_string: "1.0", padding: "x".repeat(300 * 1024) }) },
  // 64 MB of padding that gzip packs into some 64 KB: refused while it is
  // read, as soon as 256 KB are unpacked.
  "/inflating.json": { gzip: true,
                       body: JSON.stringify({ config_test_string: "1.0", padding: " ".repeat(64 * 1048576) }) },
  "/good-gzip.json": { gzip: true, body: JSON.stringify({ config_test_string: "1.0" }) },
  "/failed.json": { status: 500, body: "{}" },
  "/missing.json": { status: 404, body: "" },
  "/silent.json": { delay: 6000, body: JSON.stringify({ config_test_string: "1.0" }) },
  // Answered only after the game has ended, which it does while it waits.
  "/late.json": { delay: 2500, body: JSON.stringify({ config_test_string: "1.0" }) },
};
const server = await serve(path.resolve(site), 0, "127.0.0.1", configAnswers);
const base = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await launch();
try {
  if (mode === "scenario") {
    for (const name of rest) {
      const t0 = Date.now();
      const { page, code, lines } = await runPage(browser, base, `scenario=${name}&seed=1`);
      const secs = ((Date.now() - t0) / 1000).toFixed(1);
      report(`${name} (${secs} s)`, code === 0, code === null ? "no exit within the time-out" : `exit code ${code}`,
             lines);
      await page.close();
    }
  } else if (mode === "touch") {
    // Two fingers at once, as on a phone: the left thumb pushes the joystick
    // forward while the right one drags the look field; the player must both
    // walk and turn.
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: false });
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push("page error: " + e.message));
    // The game answers the page's watch list every few frames (app/WebProbe.h).
    await page.evaluateOnNewDocument(() => {
      window.shutInWatch = [["menu_loading", "active"], ["player", "position"], ["player", "rotation.y"]];
    });
    await page.goto(base, { waitUntil: "load" });
    const state = async () => {
      const s = await page.evaluate(() => window.shutInState || null);
      if (!s) return null;
      const [loading, position, yaw] = s.values;
      return { frame: s.frame, position: position.ok ? position.value : null, yaw: yaw.ok ? yaw.value : null,
               loading: loading.ok ? loading.value : null };
    };
    const cdp = await page.target().createCDPSession();
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    let why = "";
    try {
      if (!(await playFromMenu(page, lines, { width: 1280, height: 720 }))) throw new Error("the level did not come up");
      await new Promise((r) => setTimeout(r, 1500));
      const start = await state();
      const stick = { x: 200, y: 520 }, look = { x: 900, y: 360 };
      await touch("touchStart", [{ x: stick.x, y: stick.y, id: 1 }, { x: look.x, y: look.y, id: 2 }]);
      for (let i = 1; i <= 40; i++) {
        await touch("touchMove", [{ x: stick.x, y: stick.y - 90, id: 1 }, { x: look.x + 6 * i, y: look.y, id: 2 }]);
        await new Promise((r) => setTimeout(r, 50));
      }
      await touch("touchEnd", []);
      await new Promise((r) => setTimeout(r, 500));
      const after = await state();
      const walked = Math.hypot(after.position[0] - start.position[0], after.position[2] - start.position[2]);
      const turned = Math.abs((((after.yaw - start.yaw) % 360) + 540) % 360 - 180);
      if (walked < 0.3 || turned < 5) why = `walked ${walked.toFixed(2)} m, turned ${turned.toFixed(1)} degrees`;
      else console.log(`  two fingers: walked ${walked.toFixed(2)} m and turned ${turned.toFixed(1)} degrees`);
    } catch (e) {
      why = e.message;
    }
    report("two fingers: joystick and look at once", !why, why, lines);
    await page.close();
  } else if (mode === "persist") {
    // Answer the consent question (a preference), hide the page (the game
    // flushes, the page saves its data folder), reload: the answer is kept
    // and the question does not come back.
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push("page error: " + e.message));
    await page.goto(base, { waitUntil: "load" });
    const started = await waitForLine(lines, /Shut In \d/, 60000);
    await new Promise((r) => setTimeout(r, 3000));
    // The consent dialog's Accept button sits right of centre, under the question.
    await page.mouse.click(760, 452);
    await new Promise((r) => setTimeout(r, 1000));
    await page.evaluate(() => { Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
                                document.dispatchEvent(new Event("visibilitychange")); });
    await new Promise((r) => setTimeout(r, 2000));
    const before = await page.evaluate(() => { try { return FS.readFile("/data/prefs.json", { encoding: "utf8" }); } catch { return ""; } });
    lines.length = 0;
    await page.reload({ waitUntil: "load" });
    await waitForLine(lines, /Shut In \d/, 60000);
    const after = await page.evaluate(() => { try { return FS.readFile("/data/prefs.json", { encoding: "utf8" }); } catch { return ""; } });
    if (process.env.SHUTIN_WEB_VERBOSE) console.log(before);
    const kept = /"sdk_ads_consent"/.test(before) && after === before;
    report("prefs kept across a reload", started && kept,
           !started ? "the game did not start" : `before: ${before.slice(0, 200)} after: ${after.slice(0, 200)}`, lines);
    await page.close();
  } else if (mode === "adapt") {
    // The frame-rate adapter in the browser: in the house on a slow device
    // (the page's CPU throttled twentyfold, so its frames stay under the
    // adapter's 48 per second however fast this machine is; at eightfold an
    // idle machine drew about 50, in the adapter's dead band) the render scale must go
    // down, and at every reading the canvas's drawing buffer is its shown
    // size times the device's pixel ratio, the game draws at that size, and
    // its 3D view is that size times the render scale. Two screens of the
    // same 1280x720 pixels, one at a pixel ratio of 1 and a phone-like one
    // of 640x360 points at 2, which then turns wider (the browser's bars
    // going away), as a phone's page does.
    const screens = [{ width: 1280, height: 720, ratio: 1 },
                     { width: 640, height: 360, ratio: 2, then: { width: 800, height: 360 } }];
    for (const screen of screens) {
      const name = `render scale adapts at ${screen.width}x${screen.height}, pixel ratio ${screen.ratio}` +
                   (screen.then ? `, then ${screen.then.width}x${screen.then.height}` : "");
      // A storage of its own: the first start's questions come up each time.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio,
                               hasTouch: true });
      const lines = [];
      page.on("console", (m) => lines.push(m.text()));
      page.on("pageerror", (e) => lines.push("page error: " + e.message));
      await page.evaluateOnNewDocument(() => { window.shutInWatch = [["menu_loading", "active"], ["player", "position"]]; });
      await page.goto(base, { waitUntil: "load" });
      let why = "";
      const readings = [];
      // What is wrong with a reading, or "".
      const fault = (r) => {
        const want = r.css.map((v) => Math.round(v * r.ratio));
        const scene = r.render.output.map((v) => Math.max(1, Math.round(v * r.render.scale)));
        if (r.buffer[0] !== want[0] || r.buffer[1] !== want[1])
          return `the canvas is ${r.buffer.join("x")} for ${r.css.join("x")} at ${r.ratio}`;
        if (r.render.output[0] !== r.buffer[0] || r.render.output[1] !== r.buffer[1])
          return `the game draws at ${r.render.output.join("x")} on a canvas of ${r.buffer.join("x")}`;
        if (r.render.scene[0] !== scene[0] || r.render.scene[1] !== scene[1])
          return `the 3D view is ${r.render.scene.join("x")} at a scale of ${r.render.scale}`;
        return "";
      };
      const sample = async () => {
        const r = await page.evaluate(() => {
          const c = document.getElementById("canvas");
          return { css: [c.clientWidth, c.clientHeight], ratio: window.devicePixelRatio, buffer: [c.width, c.height],
                   render: window.shutInState.render, frame: window.shutInState.frame };
        });
        readings.push(r);
        return r;
      };
      const read = async () => {
        const r = await sample();
        const f = fault(r);
        if (f) throw new Error(f);
        return r;
      };
      try {
        if (!(await playFromMenu(page, lines, screen))) throw new Error("the level did not come up");
        const cdp = await page.target().createCDPSession();
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 20 });
        const start = await read();
        const first = start.render.scale;
        let last = first;
        // The adapter steps every half second of the game's time, and a
        // throttled page on a loaded machine may draw only a few frames a
        // second: wait for 40 s and at least 60 frames (up to 3 minutes).
        const soonest = Date.now() + 40000, latest = Date.now() + 180000;
        let frames = 0;
        while (last > first - 0.05 && Date.now() < latest && (Date.now() < soonest || frames < 60)) {
          await new Promise((res) => setTimeout(res, 1000));
          const r = await read();
          last = r.render.scale;
          frames = r.frame - start.frame;
        }
        if (!(last < first - 0.05))
          throw new Error(`the render scale stayed at ${last} (from ${first}) over ${frames} frames` +
                          (await page.evaluate(() => window.shutInState.fullScreenAd) ? " under an ad" : ""));
        let shown = `canvas ${readings[0].buffer.join("x")}, scale ${first.toFixed(2)} -> ${last.toFixed(2)}, ` +
                    `3D view ${readings[readings.length - 1].render.scene.join("x")}`;
        if (screen.then) {
          await page.setViewport({ width: screen.then.width, height: screen.then.height,
                                   deviceScaleFactor: screen.ratio, hasTouch: true });
          // The game follows on its next frames (it answers every tenth).
          const before = readings[readings.length - 1].frame;
          let r = null;
          const until = Date.now() + 60000;
          while (Date.now() < until && !(r && r.frame >= before + 20 && !fault(r))) {
            await new Promise((res) => setTimeout(res, 500));
            r = await sample();
          }
          if (!r || r.frame < before + 20) throw new Error("the game stopped after the resize");
          if (fault(r)) throw new Error("after the resize: " + fault(r));
          shown += `; then canvas ${r.buffer.join("x")}, 3D view ${r.render.scene.join("x")}`;
        }
        console.log(`  ${screen.width}x${screen.height} at ${screen.ratio}: ${shown}`);
      } catch (e) {
        why = e.message;
      }
      if (process.env.SHUTIN_WEB_VERBOSE) for (const r of readings) console.log("  " + JSON.stringify(r));
      report(name, !why, why, lines);
      await context.close();
    }
  } else if (mode === "config") {
    // The remote configuration fetched by the page: a good answer is applied
    // (its value current once activated); a bad, oversized, failed or
    // missing answer, or none within the 3 s time-out, is one clear line in
    // the log naming the address, the defaults stay, and the game goes on
    // past its wait for the configuration (the menu answers).
    const configCases = [
      { file: "good.json", status: "success", value: "1.0", log: /Fetch completed successfully!/ },
      { file: "malformed.json", status: "failure", value: "0.9", log: /failed: .*(JSON|pars)/i },
      { file: "refused.json", status: "failure", value: "0.9", log: /failed: .*config_test_string/ },
      { file: "oversized.json", status: "failure", value: "0.9", log: /failed: .* sent more than 262144 bytes/ },
      { file: "inflating.json", status: "failure", value: "0.9", log: /failed: .* sent more than 262144 bytes/ },
      { file: "good-gzip.json", status: "success", value: "1.0", log: /Fetch completed successfully!/ },
      { file: "failed.json", status: "failure", value: "0.9", log: /failed: .* answered HTTP 500/ },
      { file: "missing.json", status: "failure", value: "0.9", log: /failed: .* answered HTTP 404/ },
      { file: "silent.json", status: "failure", value: "0.9", log: /failed: .*the request failed or timed out/ },
    ];
    let firstMemory = 0;
    for (const c of configCases) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 720 });
      const lines = [];
      page.on("console", (m) => lines.push(m.text()));
      page.on("pageerror", (e) => lines.push("page error: " + e.message));
      await page.evaluateOnNewDocument(() => { window.shutInWatch = [["menu_loading", "active"]]; });
      const t0 = Date.now();
      await page.goto(`${base}?config=${c.file}`, { waitUntil: "load" });
      let why = "", s = null;
      const end = Date.now() + 60000;
      while (Date.now() < end) {
        s = await page.evaluate(() => window.shutInState || null);
        if (s && s.config.status !== "pending" && s.config.status !== "none" &&
            lines.some((l) => /IsRemoteConfigActivated!/.test(l)))
          break;
        await new Promise((r) => setTimeout(r, 250));
      }
      const secs = (Date.now() - t0) / 1000;
      const errors = lines.filter((l) => /Remote config: fetch from/.test(l));
      if (!s || s.config.status === "pending" || s.config.status === "none") {
        why = "the fetch did not end";
      } else if (s.config.status !== c.status || s.config.config_test_string !== c.value) {
        why = `status ${s.config.status}, config_test_string "${s.config.config_test_string}"`;
      } else if (!lines.some((l) => c.log.test(l))) {
        why = "no log line " + c.log;
      } else if (c.status === "success" ? errors.length !== 0 : errors.length !== 1) {
        why = `${errors.length} fetch error lines`;
      } else if (c.status === "failure" && !errors[0].includes(`http://127.0.0.1:${server.address().port}/${c.file}`)) {
        why = "the error does not name the address: " + errors[0];
      } else {
        // The game goes on: a tap on the consent question's Accept closes it.
        await page.mouse.click(760, 452);
        await new Promise((r) => setTimeout(r, 1500));
        const later = await page.evaluate(() => window.shutInState.frame);
        if (!(later > s.frame)) why = "the game stopped";
      }
      // What the game's memory grew to: an answer that inflates past the
      // bound must not have been held whole (64 MB) on its way in.
      const memory = await page.evaluate(() => Module.HEAP8.length);
      if (c.file === configCases[0].file) firstMemory = memory;
      else if (!why && memory > firstMemory + 32 * 1048576)
        why = `the game's memory grew to ${(memory / 1048576).toFixed(0)} MB`;
      if (!why) console.log(`  ${c.file}: ${s.config.status}, config_test_string "${s.config.config_test_string}" ` +
                            `(${secs.toFixed(1)} s, memory ${(memory / 1048576).toFixed(0)} MB)` + (errors[0] ? `; ${errors[0]}` : ""));
      report(`remote configuration, ${c.file}`, !why, why, lines);
      await context.close();
    }

    // The game ending while its fetch is in flight (the page has it end in
    // the first frame the fetch is pending): the request is called off (the
    // server sees its client go before the answer), the game ends cleanly,
    // and nothing of the fetch comes back after the end, when the answer
    // would have come.
    {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 720 });
      const lines = [];
      page.on("console", (m) => lines.push(m.text()));
      page.on("pageerror", (e) => lines.push("page error: " + e.message));
      await page.evaluateOnNewDocument(() => { window.shutInQuitWhileFetching = true; });
      const late = configAnswers["/late.json"];
      await page.goto(`${base}?config=late.json`, { waitUntil: "load" });
      let why = "";
      try {
        await page.waitForFunction(() => window.shutInExitCode !== undefined, { timeout: 60000, polling: 100 });
        const code = await page.evaluate(() => window.shutInExitCode);
        const ended = lines.length;
        await new Promise((r) => setTimeout(r, 3000));  // past the answer's time
        const after = lines.slice(ended).filter((l) => !/^\[info\] Font/.test(l));
        if (code !== 0) why = `exit code ${code}`;
        else if (late.requests !== 1) why = `${late.requests ?? 0} requests for the configuration`;
        else if (late.dropped !== 1) why = "the request was not called off before its answer";
        else if (lines.some((l) => /Remote config: fetch from|Fetch (completed|encountered)|page error/.test(l)))
          why = "the fetch reported: " + lines.find((l) => /Remote config|Fetch |page error/.test(l));
        else if (after.length) why = "the page logged after the end: " + after[0];
      } catch (e) {
        why = "the game did not end: " + e.message;
      }
      report("remote configuration, the game ends during the fetch", !why, why, lines);
      await context.close();
    }
  } else if (mode === "bench") {
    // The browser build's figures: what a static server sends (gzip), the
    // time from navigation to the menu's first frame, and the frame in the
    // house at 1280x720 (the page's frame interval, and the game's own work
    // per frame without the waits for the page).
    const { gzipSync } = await import("node:zlib");
    const { readFileSync } = await import("node:fs");
    let total = 0;
    for (const f of ["index.html", "shut-in.js", "shut-in.wasm", "shut-in.data"]) {
      const raw = readFileSync(path.join(site, f));
      const zipped = gzipSync(raw, { level: 6 }).length;
      total += zipped;
      console.log(`| web: ${f} | ${(raw.length / 1048576).toFixed(2)} MB, ${(zipped / 1048576).toFixed(2)} MB gzip | | |`);
    }
    console.log(`| web: transferred in all (gzip) | ${(total / 1048576).toFixed(2)} MB | | |`);
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    // The desktop's figure is at render scale 1: so is this one.
    await page.evaluateOnNewDocument(() => {
      window.shutInWatch = [["menu_loading", "active"], ["player", "position"]];
      window.shutInRenderScale = 1;
    });
    const t0 = Date.now();
    await page.goto(base, { waitUntil: "load" });
    let startup = null;
    while (Date.now() - t0 < 120000) {
      if (await page.evaluate(() => !!window.shutInState)) { startup = (Date.now() - t0) / 1000; break; }
      await new Promise((r) => setTimeout(r, 50));
    }
    console.log(`| web: start to the menu's first frame | ${startup === null ? "none" : startup.toFixed(2) + " s"} | | |`);
    const inHouse = await playFromMenu(page, [], { width: 1280, height: 720 }, { started: true });
    if (inHouse) {
      await new Promise((r) => setTimeout(r, 3000));
      const a = await page.evaluate(() => window.shutInState);
      await new Promise((r) => setTimeout(r, 10000));
      const b = await page.evaluate(() => window.shutInState);
      const frames = b.frame - a.frame;
      console.log(`| web: house frame at 1280x720, render scale ${b.render.scale.toFixed(2)} (SwiftShader), page interval ` +
                  `| ${(1000 * (b.time - a.time) / frames).toFixed(2)} ms | | |`);
      console.log(`| web: house frame, the game's own work | ${(1000 * (b.work - a.work) / frames).toFixed(2)} ms | | |`);
      report("bench", !a.fullScreenAd && !b.fullScreenAd, "an ad covered the house");
    } else {
      report("bench", false, "the level did not come up");
    }
    await page.close();
  } else if (mode === "shot") {
    const [file, size = "1280x720"] = rest;
    const [w, h] = size.split("x").map(Number);
    const page = await browser.newPage();
    await page.setViewport({ width: w, height: h });
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.goto(base, { waitUntil: "load" });
    await new Promise((r) => setTimeout(r, 8000));
    await page.screenshot({ path: file });
    report("shot " + file, true);
    console.log(lines.join("\n"));
  } else {
    console.error("unknown mode " + mode);
    process.exitCode = 2;
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
if (failed) process.exitCode = 1;
