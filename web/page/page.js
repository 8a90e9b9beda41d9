"use strict";
// The page around the web program: lasting storage, the art, the browser's back button, full
// screen, visibility, and the automation entry window.hollowseek.
(function () {
  const kWritable = "/persist";
  const kResources = "/res";
  const kSyncSeconds = 1;
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const life = window.hollowseekLife;  // life.js

  // The game cannot start: the player reads why, and so does every command sent.
  let startFailed = () => {};
  function fail(message) {
    status.textContent = message;
    console.error("hollowseek page: " + message);
    startFailed(new Error(message));
  }

  const art = window.hollowseekArt(kResources);
  const waiting = document.getElementById("waiting");
  art.onWaiting = (stuck) => { waiting.hidden = !stuck; };
  // Asked for at once, while the browser compiles the program.
  const config = fetch("config.json").then((r) => (r.ok ? r.json() : {})).catch(() => ({}));
  // Without an address of its own the game asks the site it came from for its catalog, which
  // `tools/catalog publish` puts beside the page.
  const kSiteCatalog = new URL("catalog", location.href).href;

  const page = {
    failed: fail,
    catalogUrl: "",

    // The saved files go to the browser's storage (storage.js) as the program asks, and on the
    // page's own occasions: once a second, when it is hidden and when it goes.
    persist() {
      if (page.storage)
        page.storage.save();
    },

    async prepare() {
      const FS = Module.FS;
      FS.mkdir(kWritable);
      page.storage = window.HollowseekStorage(FS, kWritable);
      page.storage.onTakenOver = () => page.stop();
      FS.mount(page.storage.type, {}, kWritable);
      const restored = page.storage.start();
      await art.layOutCommon(FS);
      page.catalogUrl = (await config).catalogUrl || kSiteCatalog;
      await restored;
      // main() chooses the screen profile once: a phone held upright waits under its cover.
      await life.landscape();
    },

    // Another tab took the game over: this one stops, as in the background, for good.
    stop() {
      page.running = false;
      life.stop();
    },

    // The profile is known (the program chose it for the canvas's size): its menu's pictures
    // are fetched, and the game starts once they are in. Its levels' pictures come later, as
    // the game asks for them (fetchGroup).
    loadProfile(folder) {
      art.chooseProfile(folder).then(() => Module._hs_web_start())
        .catch((error) => fail("The pictures cannot be loaded (" + error.message + ")"));
    },

    // The program's frames ask for the levels' pictures and take what has come in (PageArt).
    fetchGroup: (group, needed) => art.fetchGroup(group, needed),
    takeArrivedGroups: () => art.takeArrived(),

    started() {
      status.remove();
      page.running = true;
      page.markStarted();
      window.hollowseekOffline.keep();
      setInterval(page.persist, kSyncSeconds * 1000);
      life.started();
      if (page.storage.takenOver)
        page.stop();
    },

    // The game ended (the back key twice): the page goes back to where the player came from.
    leave() {
      page.running = false;
      page.persist();
      life.leave();
    },

    toggleFullScreen() {
      if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
      else
        page.enterFullScreen();
    },

    enterFullScreen() {
      if (!document.fullscreenEnabled || document.fullscreenElement)
        return;
      document.documentElement.requestFullscreen({navigationUI: "hide"})
        .then(() => screen.orientation && screen.orientation.lock
              ? screen.orientation.lock("landscape") : null)
        .catch(() => {});  // not allowed here: the page stays as it is
    },
  };

  // Automation: the same commands as the desktop program's --script, one line at a time.
  // command(line) resolves with the line's answer (the JSON of dump, settings and stats, a data
  // URL for shot, "" for the others) once it has run, or rejects with the problem that stopped
  // it, or with why the game could not start. Lines run one after another in the order they were
  // sent. A line longer than kMaxLine is refused unread: no command is near that long.
  const started = new Promise((resolve, reject) => {
    page.markStarted = resolve;
    startFailed = reject;
  });
  started.catch(() => {});  // heard by the commands and by whoever waits for the start
  const kRunning = -1, kDone = 0;
  const kMaxLine = 16384;
  function take(entry) {
    const text = Module[entry]();
    const value = Module.UTF8ToString(text);
    Module._free(text);
    return value;
  }
  async function runLine(line) {
    await started;
    const text = String(line);
    if (text.length > kMaxLine)
      throw new Error("a command line of " + text.length + " characters is refused: at most " +
                      kMaxLine + " are read");
    // On the heap: the program's stack is too small for a long line.
    const copy = Module.stringToNewUTF8(text);
    let status;
    try {
      status = await Module.ccall("hs_web_command", "number", ["number"], [copy], {async: true});
    } finally {
      Module._free(copy);
    }
    const answer = take("_hs_web_answer");
    const problem = take("_hs_web_problem");
    if (problem || (status !== kRunning && status !== kDone))
      throw new Error(problem || "the command ended with status " + status);
    return answer;
  }
  let queue = Promise.resolve();
  window.hollowseek = {
    started: started,
    command(line) {
      const run = queue.then(() => runLine(line));
      queue = run.catch(() => {});
      return run;
    },
  };

  // A tap on a phone's screen asks for full screen in landscape (browsers allow it only inside a
  // tap's handler).
  canvas.addEventListener("touchend", () => page.enterFullScreen(), {passive: true});

  document.addEventListener("visibilitychange", () => {
    if (page.running && document.hidden)
      page.persist();
  });
  window.addEventListener("pagehide", () => page.persist());

  window.Module = {
    canvas: canvas,
    hsPage: page,
    preRun: [() => {
      Module.addRunDependency("hollowseek-page");
      page.prepare().then(() => Module.removeRunDependency("hollowseek-page"),
                          (error) => fail("The game cannot start (" + error.message + ")"));
    }],
    print: (text) => console.log(text),
    // The engine writes every log line to stderr, marked with its level ("I/engine: ...").
    printErr: (text) => (/^[DI]\//.test(text) ? console.info : /^E\//.test(text) ? console.error
                                                                     : console.warn)(text),
  };
})();
