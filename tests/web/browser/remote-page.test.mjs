// The remote page in real browsers (Debian's Chromium over the DevTools
// protocol, and Firefox ESR over WebDriver BiDi, both headless) against a real sign under a virtual X
// display: pairing, a new line 1 shown and saved, a colour changed at the
// window followed by the page, both lines emptied and not shown, the page
// unpaired, and a new pairing that takes an open page's access away. Each
// outcome is checked where it lands: the sign's state, its files and its
// window.
//
//   LUMINO=build/src/lumino node --test tests/web/browser/remote-page.test.mjs

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const LUMINO = process.env.LUMINO || "build/src/lumino";
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
const SHOTS = process.env.LUMINO_WEB_SCREENSHOTS || "";
const DEADLINE = 20000;

function until(what, check, ms = DEADLINE) {
  const end = Date.now() + ms;
  return new Promise((resolve, reject) => {
    const again = async () => {
      let value;
      try { value = await check(); } catch (e) { value = undefined; }
      if (value) return resolve(value);
      if (Date.now() > end) return reject(new Error("timed out waiting for " + what));
      setTimeout(again, 50);
    };
    again();
  });
}

// Xvfb on a free display, as -displayfd tells.
async function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "pipe", "ignore"] });
  let out = "";
  xvfb.stdout.on("data", (d) => { out += d; });
  const display = await until("Xvfb", () => (out.includes("\n") ? ":" + out.trim() : null));
  return { xvfb, display };
}

async function startSign(display) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lumino-browser-"));
  const runtime = path.join(folder, "runtime");
  fs.mkdirSync(runtime, { mode: 0o700 });
  const data = path.join(folder, "data");
  const env = { ...process.env, DISPLAY: display, XDG_RUNTIME_DIR: runtime };
  delete env.QT_QPA_PLATFORM;
  delete env.WAYLAND_DISPLAY;
  const sign = spawn(LUMINO, ["--data-dir", data, "--web", "127.0.0.1:0"], { env, stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  sign.stderr.on("data", (d) => { log += d; });
  const port = await until("the sign's page", () => {
    const m = /web: serving the remote page on \S+ port (\d+)/.exec(log);
    return m ? Number(m[1]) : null;
  });
  const lumino = (...args) => execFileSync(LUMINO, ["--data-dir", data, ...args], { env, encoding: "utf8" });
  const token = () => fs.readFileSync(path.join(data, "web-token"), "utf8").trim();
  const state = async () => {
    const r = await fetch(`http://127.0.0.1:${port}/api/state`, { headers: { Authorization: "Bearer " + token() } });
    return r.json();
  };
  const saved = () => fs.readdirSync(path.join(data, "Documents")).filter((n) => n.endsWith(".txt"))
    .map((n) => fs.readFileSync(path.join(data, "Documents", n), "utf8"));
  const xdotool = (...args) => execFileSync("xdotool", args, { env, encoding: "utf8" }).trim();
  return { sign, folder, data, port, env, lumino, token, state, saved, xdotool, log: () => log };
}

// The list is drawn anew as the sign changes: the button is found and
// pressed in one step.
function pressButton(page, label) {
  return until("the button " + label, () => page.evaluate((l) => {
    const b = [...document.querySelectorAll("button")].find((e) => e.getAttribute("aria-label") === l);
    if (b) b.click();
    return Boolean(b);
  }, label));
}

async function shoot(page, name) {
  if (SHOTS) {
    fs.mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, name + ".png"), fullPage: true });
  }
}

const BROWSERS = {
  chromium: (s) => puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--user-data-dir=" + path.join(s.folder, "chromium")],
  }),
  // Debian's Firefox ESR, over WebDriver BiDi.
  firefox: () => puppeteer.launch({ browser: "firefox", executablePath: FIREFOX, headless: true }),
};

for (const [name, launch] of Object.entries(BROWSERS)) test(
  `in ${name}: the remote page pairs, shows and saves a line, follows the window and loses access on a new pairing`,
  { timeout: 120000 }, async () => {
    const { xvfb, display } = await startXvfb();
    const s = await startSign(display);
    const browser = await launch(s);
    try {
      const page = await browser.newPage();
      await page.setViewport(name === "chromium" ? { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true }
        : { width: 390, height: 844 });
      page.on("dialog", (d) => d.accept());
      const base = `http://127.0.0.1:${s.port}/`;
      const before = await s.state();

      // Without the token: how to pair, and nothing of the sign.
      await page.goto(base);
      await page.waitForSelector("#pairing:not([hidden])");
      assert.equal(await page.$eval("#remote", (e) => e.hidden), true);
      const unpairedText = await page.evaluate(() => document.body.innerText);
      assert.match(unpairedText, /Pair this page with the sign/);
      assert.match(unpairedText, /lumino --web-address/);
      for (const t of [before.display, before.display2]) assert.ok(!unpairedText.includes(t), t);
      await shoot(page, name + "-unpaired-390x844");

      // The pairing address: the page shows the sign's lines, and the token
      // leaves the address bar for the browser's storage.
      const address = s.lumino("--web", `127.0.0.1:${s.port}`, "--web-address").trim();
      assert.equal(address, base + "#token=" + s.token());
      await page.goto(address);
      await page.waitForSelector("#remote:not([hidden])");
      await until("line 1 on the page", async () =>
        (await page.$eval("#text1", (e) => e.value)) === before.display);
      assert.equal(await page.$eval("#text2", (e) => e.value), before.display2);
      // The previews wear the sign's colours: 325 and 235 of 359 are the
      // sign's #ff0091 and #0012ff.
      assert.deepEqual([before.hue, before.hue2], [325, 235]);
      assert.equal(await page.$eval("#preview1", (e) => getComputedStyle(e).color), "rgb(255, 0, 145)");
      assert.equal(await page.$eval("#preview2", (e) => getComputedStyle(e).color), "rgb(0, 18, 255)");
      assert.equal(await page.evaluate(() => location.hash), "");
      assert.equal(await page.evaluate(() => localStorage.getItem("lumino-token")), s.token());
      assert.ok(!s.log().includes(s.token()), "the token is in the sign's log");
      // What a screen reader names (Chromium's tree; Firefox's is not offered over BiDi).
      const tree = name === "chromium" ? await page.accessibility.snapshot() : null;
      const names = [];
      const walk = (n) => { if (n.name) names.push(n.role + ":" + n.name); (n.children || []).forEach(walk); };
      if (tree) walk(tree);
      if (tree) for (const want of ["textbox:Line 1 text", "textbox:Line 2 text", "slider:Line 1 colour", "slider:Line 2 speed",
        "button:DISPLAY", "button:Leave", "switch:Loop", "switch:Beep", "radio:Round"])
        assert.ok(names.includes(want), want + " in " + names.join(", "));
      await shoot(page, name + "-paired-390x844");

      // A new line 1 and DISPLAY: the sign shows it, and saves it.
      await page.click("#text1");
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyA");
      await page.keyboard.up("Control");
      await page.keyboard.type("Welcome in 🎈");
      await page.click("#display");
      await page.waitForFunction(() => document.getElementById("result").textContent === "The sign shows the message.");
      const shown = await until("the sign to show line 1", async () => {
        const st = await s.state();
        return st.display === "Welcome in 🎈" && st.show ? st : null;
      });
      assert.equal(shown.display2, before.display2);
      assert.ok(s.saved().includes("Welcome in 🎈"), "line 1 was not saved");
      await page.waitForFunction(() => [...document.querySelectorAll("#saved .choose")]
        .some((b) => b.textContent === "Welcome in 🎈"));

      // Leave, from the keyboard, and at once a click on beep, before the
      // page has seen the sign leave: the style change keeps the sign where
      // the page last sent it, and the sign stores beep as a click on the
      // window's switch does. Then the keyboard turns beep back.
      const settings = () => JSON.parse(fs.readFileSync(path.join(s.data, "settings.json"), "utf8"));
      const start = await s.state();
      assert.equal(start.show, true);
      assert.equal(start.beepLabel, "Beep");
      assert.equal(await page.$eval("#beep-label", (e) => e.textContent), start.beepLabel);
      assert.equal(await page.$eval("#beep", (e) => e.checked), start.beep);
      assert.equal(settings().vib, start.beep);
      await page.focus("#leave");
      await page.keyboard.press(" ");
      await page.click("#beep");
      await until("beep " + !start.beep + " in settings.json", () => settings().vib === !start.beep);
      await until("the sign to leave", async () => !(await s.state()).show);
      await page.waitForFunction(() => document.getElementById("showing").textContent === "The sign is on its main screen.",
        { timeout: DEADLINE });
      assert.equal((await s.state()).show, false, "a style change sent right after Leave showed the sign again");
      await page.focus("#beep");
      await page.keyboard.press(" ");
      await until("beep " + start.beep + " in settings.json", () => settings().vib === start.beep);
      const st = await s.state();
      assert.equal(st.beep, start.beep);
      assert.equal(st.show, false);
      await page.waitForFunction((w) => document.getElementById("beep").checked === w, { timeout: DEADLINE }, start.beep);

      // The colour changed at the window (Tab to the colour slider, then an
      // arrow): the open page follows.
      const window = s.xdotool("search", "--onlyvisible", "--pid", String(s.sign.pid)).split("\n")[0];
      s.xdotool("windowfocus", "--sync", window);
      const hueBefore = (await s.state()).hue;
      let changed = null;
      for (let tabs = 0; tabs < 16 && !changed; ++tabs) {
        s.xdotool("key", "--window", window, "Tab");
        s.xdotool("key", "--window", window, "Left");
        changed = await until("the window to take the key", async () => s.state(), 2000)
          .then((st) => (st.hue !== hueBefore ? st : null));
      }
      assert.ok(changed, "no key reached the colour slider");
      const seen = Date.now();
      await page.waitForFunction((h) => Number(document.getElementById("hue1").value) === Math.round(h),
        { timeout: DEADLINE }, changed.hue);
      console.log(`# the page showed the window's colour ${Date.now() - seen} ms after the sign reported it`);
      await page.setViewport({ width: 1280, height: 800 });
      await shoot(page, name + "-paired-1280x800");

      // A saved message chosen for line 2, and another deleted.
      await page.click("input[name=target][value='2']");
      await pressButton(page, "Choose “Hello 😃”");
      assert.equal(await page.$eval("#text2", (e) => e.value), "Hello 😃");
      await page.click("#display");
      await until("line 2 on the sign", async () => (await s.state()).display2 === "Hello 😃");
      assert.ok(s.saved().includes("Merry Christmas 🎄"));
      await pressButton(page, "Delete “Merry Christmas 🎄”");
      await until("the message to be deleted", () => !s.saved().includes("Merry Christmas 🎄"));
      await page.waitForFunction(() => ![...document.querySelectorAll("#saved .choose")]
        .some((b) => b.textContent === "Merry Christmas 🎄"));

      // Both lines emptied and DISPLAY: the sign has nothing to show and stays
      // on its main screen (with the alert DISPLAY gives there); the page
      // says so, as does the answer a script gets.
      for (const field of ["#text1", "#text2"]) {
        await page.click(field);
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyA");
        await page.keyboard.up("Control");
        await page.keyboard.press("Backspace");
      }
      await page.click("#display");
      await page.waitForFunction(() => document.getElementById("result").textContent ===
        "Not shown: there is no text to show: both lines are empty", { timeout: DEADLINE });
      const empty = await until("both lines emptied on the sign", async () => {
        const st = await s.state();
        return st.display === "" && st.display2 === "" ? st : null;
      });
      assert.equal(empty.show, false);
      await page.waitForFunction(() => document.getElementById("showing").textContent === "The sign is on its main screen.",
        { timeout: DEADLINE });
      await shoot(page, name + "-not-shown-1280x800");
      const script = await fetch(`http://127.0.0.1:${s.port}/api/request`, {
        method: "POST", headers: { Authorization: "Bearer " + s.token() }, body: '{"version":1,"show":true}',
      });
      assert.equal(script.status, 409);
      assert.deepEqual(await script.json(),
        { version: 1, ok: false, shown: false, error: "there is no text to show: both lines are empty" });
      assert.equal((await s.state()).show, false);
      // DISPLAY again changes nothing the page would hear of; a style change
      // after it keeps the sign on its main screen, as the answer left it.
      await page.click("#display");
      await page.waitForFunction(() => document.getElementById("result").textContent ===
        "Not shown: there is no text to show: both lines are empty", { timeout: DEADLINE });
      await page.click("input[name=grid][value='1']");
      await page.waitForFunction(() => document.getElementById("result").textContent === "Changed.", { timeout: DEADLINE });
      const round = await s.state();
      assert.deepEqual([round.grid, round.show], [1, false]);

      // A new pairing: the open page loses access and shows nothing of the sign.
      s.lumino("--web-new-token");
      await page.waitForSelector("#pairing:not([hidden])", { timeout: DEADLINE });
      assert.equal(await page.$eval("#remote", (e) => e.hidden), true);
      assert.match(await page.$eval("#pairing-why", (e) => e.textContent), /pairing has ended/);
      const after = await page.evaluate(() => document.body.innerText);
      assert.ok(!after.includes("Welcome in"), after);
      assert.equal(await page.evaluate(() => localStorage.getItem("lumino-token")), null);
      // Opened again, with its old token gone, it stays unpaired.
      await page.goto(base);
      await page.waitForSelector("#pairing:not([hidden])");
    } finally {
      await browser.close();
      s.sign.kill("SIGTERM");
      await new Promise((r) => s.sign.once("exit", r));
      xvfb.kill();
      fs.rmSync(s.folder, { recursive: true, force: true });
    }
  });
