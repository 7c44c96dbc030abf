// The remote page: pairs with the token from the address's fragment, follows
// the sign's state over /api/stream and sends requests to /api/request.
"use strict";

(() => {
  const TOKEN_KEY = "lumino-token";
  const $ = (id) => document.getElementById(id);
  const lines = [
    { text: $("text1"), hue: $("hue1"), speed: $("speed1"), hueOut: $("hue1-value"), speedOut: $("speed1-value"),
      preview: $("preview1"), textKey: "display", hueKey: "hue", speedKey: "speed" },
    { text: $("text2"), hue: $("hue2"), speed: $("speed2"), hueOut: $("hue2-value"), speedOut: $("speed2-value"),
      preview: $("preview2"), textKey: "display2", hueKey: "hue2", speedKey: "speed2" },
  ];
  let token = null;
  let state = null;
  let stream = null;
  let retry = 0;
  let paired = false;

  // The fragment never reaches a server; it is kept, then taken off the address.
  function tokenFromAddress() {
    const given = new URLSearchParams(location.hash.slice(1)).get("token");
    if (!given) return null;
    try { localStorage.setItem(TOKEN_KEY, given); } catch (e) { /* private mode: this visit only */ }
    history.replaceState(null, "", location.pathname);
    return given;
  }
  token = tokenFromAddress();
  if (!token) {
    try { token = localStorage.getItem(TOKEN_KEY); } catch (e) { token = null; }
  }
  // A pairing address opened over this page.
  window.addEventListener("hashchange", () => {
    const given = tokenFromAddress();
    if (!given) return;
    token = given;
    if (stream) { stream.onclose = null; stream.close(); stream = null; }
    say($("connection"), "Connecting…");
    follow();
  });

  function say(element, text) { element.textContent = text; }

  function unpaired(why) {
    paired = false;
    state = null;
    try { localStorage.removeItem(TOKEN_KEY); } catch (e) { /* nothing kept */ }
    token = null;
    if (stream) { stream.onclose = null; stream.close(); stream = null; }
    // Nothing of the sign stays on the page.
    for (const l of lines) { l.text.value = ""; l.preview.textContent = ""; }
    $("saved").replaceChildren();
    $("remote").hidden = true;
    $("pairing").hidden = false;
    say($("pairing-why"), why);
    say($("connection"), "Not paired");
  }

  async function call(method, path, body) {
    const response = await fetch(path, {
      method, body, cache: "no-store",
      headers: Object.assign({ Authorization: "Bearer " + token }, body ? { "Content-Type": "application/json" } : {}),
    });
    if (response.status === 401) {
      unpaired("This page's pairing has ended, or it was never paired. Pair it again.");
      throw new Error("not paired");
    }
    let answer = null;
    try { answer = await response.json(); } catch (e) { answer = null; }
    if (response.status === 429) throw new Error(answer && answer.error ? answer.error : "too many tries");
    return { status: response.status, answer };
  }

  // The sign's own colour of a colour value: the hue is the value / 359 of
  // the circle, at full saturation and brightness (HSL's 100% and 50%).
  function colour(hue) { return "hsl(" + (hue * 360 / 359) + ", 100%, 50%)"; }

  // What the user is changing stays as typed until it is sent.
  function render(s) {
    state = s;
    lines.forEach((l) => {
      if (!l.text.dataset.dirty) l.text.value = s[l.textKey];
      if (document.activeElement !== l.hue) l.hue.value = s[l.hueKey];
      if (document.activeElement !== l.speed) l.speed.value = s[l.speedKey];
      say(l.hueOut, String(Math.round(s[l.hueKey])));
      say(l.speedOut, Number(s[l.speedKey]).toFixed(1));
      l.hue.setAttribute("aria-valuetext", "hue " + Math.round(s[l.hueKey]));
      preview(l, s[l.textKey], s[l.hueKey], s[l.speedKey]);
    });
    for (const r of document.querySelectorAll("input[name=grid]")) r.checked = Number(r.value) === s.grid;
    $("loop").checked = s.loop;
    $("beep").checked = s.beep;
    // The window's caption: "Vibrate" where the sign vibrates.
    if (s.beepLabel) say($("beep-label"), s.beepLabel);
    say($("showing"), s.show ? "The sign shows the message." : "The sign is on its main screen.");
    $("preview").setAttribute("aria-label", "Preview of the sign: line 1 “" + s.display + "”, line 2 “" +
      s.display2 + "”" + (s.show ? ", showing" : ""));
    $("preview").classList.toggle("showing", s.show);
    $("preview").dataset.grid = String(s.grid);
  }

  function preview(l, text, hue, speed) {
    const span = l.preview;
    span.style.color = colour(hue);
    span.style.textShadow = "0 0 6px " + colour(hue);
    if (span.textContent === text && span.dataset.speed === String(speed)) return;
    span.textContent = text;
    span.dataset.speed = String(speed);
    for (const a of span.getAnimations()) a.cancel();
    const band = span.parentElement.clientWidth || 320;
    const distance = band + span.offsetWidth;
    // The sign moves `speed` points every 10 ms on a screen 480 points wide.
    const ms = (distance * 480 / band) / (speed * 100) * 1000;
    const run = span.animate([{ transform: "translateX(" + band + "px)" }, { transform: "translateX(" + -span.offsetWidth + "px)" }],
      { duration: Math.max(ms, 500), iterations: Infinity });
    // Already on its way, so a glance shows the text.
    run.currentTime = Math.max(ms, 500) * 0.35;
  }

  async function send(request, what) {
    request.version = 1;
    // Where this request leaves the sign, before the stream says so: a style
    // change sent meanwhile keeps it there rather than where it last was.
    if (state && request.show !== undefined) state.show = request.show;
    say($("result"), "Sending…");
    try {
      const { status, answer } = await call("POST", "/api/request", JSON.stringify(request));
      if (answer && answer.ok) {
        say($("result"), what);
        for (const l of lines) if (request[l.textKey] !== undefined) delete l.text.dataset.dirty;
      } else if (answer && answer.shown) {
        say($("result"), "The sign shows it, but " + answer.error);
        for (const l of lines) if (request[l.textKey] !== undefined) delete l.text.dataset.dirty;
      } else if (answer && answer.shown === false) {
        // Taken, texts included, but the sign stays on its main screen: a
        // style change sent next must not ask it to show again.
        if (state) state.show = false;
        say($("result"), "Not shown: " + answer.error);
        for (const l of lines) if (request[l.textKey] !== undefined) delete l.text.dataset.dirty;
      } else {
        say($("result"), "Not applied: " + (answer && answer.error ? answer.error : "status " + status));
      }
    } catch (e) {
      if (paired) say($("result"), "Not sent: " + e.message);
    }
  }

  // A style change keeps the sign where it is: on its main screen, or showing.
  function sendStyle(part) {
    if (!state) return;
    part.show = state.show;
    send(part, "Changed.");
  }

  lines.forEach((l) => {
    l.text.addEventListener("input", () => { l.text.dataset.dirty = "1"; });
    l.text.addEventListener("keydown", (e) => {
      if (e.key === "Enter" && !e.shiftKey) { e.preventDefault(); $("message").requestSubmit(); }
    });
    l.hue.addEventListener("input", () => say(l.hueOut, l.hue.value));
    l.speed.addEventListener("input", () => say(l.speedOut, Number(l.speed.value).toFixed(1)));
    l.hue.addEventListener("change", () => sendStyle({ [l.hueKey]: Number(l.hue.value) }));
    l.speed.addEventListener("change", () => sendStyle({ [l.speedKey]: Number(l.speed.value) }));
  });
  for (const r of document.querySelectorAll("input[name=grid]"))
    r.addEventListener("change", () => sendStyle({ grid: Number(r.value) }));
  $("loop").addEventListener("change", () => sendStyle({ loop: $("loop").checked }));
  $("beep").addEventListener("change", () => sendStyle({ beep: $("beep").checked }));

  $("message").addEventListener("submit", (e) => {
    e.preventDefault();
    const request = { show: true };
    // Only the texts that were changed here are confirmed (and saved) again.
    for (const l of lines)
      if (l.text.dataset.dirty || !state) request[l.textKey] = l.text.value;
    send(request, "The sign shows the message.");
  });
  $("leave").addEventListener("click", () => send({ show: false }, "The sign is on its main screen."));

  async function loadSaved() {
    let list;
    try {
      const { answer } = await call("GET", "/api/messages");
      list = answer && answer.messages ? answer.messages : [];
    } catch (e) { return; }
    const items = list.map((m) => {
      const li = document.createElement("li");
      const choose = document.createElement("button");
      choose.type = "button";
      choose.className = "choose";
      choose.textContent = m.text;
      choose.setAttribute("aria-label", "Choose “" + m.text + "”");
      choose.addEventListener("click", () => {
        const line = lines[Number(document.querySelector("input[name=target]:checked").value) - 1];
        line.text.value = m.text;
        line.text.dataset.dirty = "1";
        line.text.focus();
        say($("result"), "Press DISPLAY to show it.");
      });
      const remove = document.createElement("button");
      remove.type = "button";
      remove.className = "delete";
      remove.textContent = "Delete";
      remove.setAttribute("aria-label", "Delete “" + m.text + "”");
      remove.addEventListener("click", async () => {
        if (!confirm("Delete “" + m.text + "”?")) return;
        try {
          const { answer } = await call("DELETE", "/api/messages/" + encodeURIComponent(m.name));
          say($("result"), answer && answer.ok ? "Deleted." : "Not deleted: " + (answer ? answer.error : ""));
        } catch (e) { /* said already */ }
        loadSaved();
      });
      li.append(choose, remove);
      return li;
    });
    $("saved").replaceChildren(...items);
    $("saved-empty").hidden = items.length > 0;
  }

  function follow() {
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    stream = new WebSocket(scheme + "//" + location.host + "/api/stream");
    stream.onopen = () => stream.send(JSON.stringify({ token }));
    stream.onmessage = (e) => {
      const s = JSON.parse(e.data);
      const textsChanged = !state || state.display !== s.display || state.display2 !== s.display2;
      if (!paired) {
        paired = true;
        $("pairing").hidden = true;
        $("remote").hidden = false;
      }
      retry = 0;
      say($("connection"), "Connected");
      render(s);
      if (textsChanged) loadSaved();
    };
    stream.onclose = (e) => {
      stream = null;
      if (e.code === 4401) { unpaired("This page's pairing has ended, or it was never paired. Pair it again."); return; }
      if (e.code === 4429) say($("connection"), "Too many tries from this address; waiting a minute…");
      else say($("connection"), "Connection lost; trying again…");
      retry = Math.min(retry + 1, 6);
      setTimeout(follow, e.code === 4429 ? 60000 : 500 * retry);
    };
  }

  if (!token) unpaired("This page is not paired with a sign.");
  else follow();
})();
