"use strict";
// The game's life in the page, as a phone's shell gives it: the game starts on a landscape
// canvas; a hidden page or a phone turned upright is the background; the browser's back button
// is the back key, and the back key's second press leaves the page, or ends on a "Play again"
// page where there is no page to go back to; a touch that the browser cancels is no tap.
window.hollowseekLife = (function () {
  // A phone held upright: index.html's "Turn your phone" cover shows under the same rule.
  const upright = matchMedia("(orientation: portrait) and (pointer: coarse)");

  const life = {
    running: false,
    background: false,
    leaving: false,
    firstEntry: 0,  // the history's place of the entry the page came in on

    // Resolves once the canvas is landscape: the screen profile is chosen once, from its shape.
    landscape() {
      return new Promise((resolve) => {
        if (!upright.matches)
          return resolve();
        const turned = () => {
          if (upright.matches)
            return;
          upright.removeEventListener("change", turned);
          resolve();
        };
        upright.addEventListener("change", turned);
      });
    },

    // The game runs: the page listens for the player from now on.
    started() {
      life.running = true;
      pushOwnEntry();
      window.addEventListener("popstate", () => {
        if (life.leaving || !life.running)
          return;  // leaving, or taken over by another tab: the stopped game hears no back key
        Module._hs_web_back();
        pushOwnEntry();
      });
      document.addEventListener("visibilitychange", followBackground);
      upright.addEventListener("change", followBackground);
      followBackground();
      // SDL reports a cancelled touch as a lift; the program hears first that it was cancelled.
      window.addEventListener("touchcancel", (event) => {
        if (!life.running)
          return;
        for (const touch of event.changedTouches)
          Module._hs_web_touch_cancelled(touch.identifier);
      }, {capture: true});
    },

    // Another tab took the game over: the game stays in the background for good, in silence.
    stop() {
      if (life.running && !life.background)
        Module._hs_web_visibility(1);
      life.running = false;
      if (Module.hsAudio)
        Module.hsAudio.hold(true);
    },

    // The game has ended (the back key twice): every sound stops, and the page goes back past
    // its own entries to where the player came from.
    leave() {
      life.leaving = true;
      life.running = false;
      if (Module.hsAudio)
        Module.hsAudio.end();
      if (life.firstEntry <= 0)
        return showEnded();  // the tab began with the game
      history.go(-(ownDepth() + 1));
      // Still here a while later: the way back led nowhere.
      setTimeout(showEnded, 2000);
    },
  };

  // How many of the game's own entries lie at and below the current one (0 on the entry the
  // page came in on).
  function ownDepth() {
    const state = history.state;
    return state && state.hollowseek ? state.depth || 1 : 0;
  }

  // An entry of the game's own on top, so that the back button pops to this page instead of
  // leaving it. A reload comes back on such an entry and adds one more; each knows its depth.
  // After a push nothing lies ahead, so the entry's place is the history's length less one.
  function pushOwnEntry() {
    const depth = ownDepth() + 1;
    history.pushState({hollowseek: true, depth: depth}, "");
    life.firstEntry = history.length - 1 - depth;
  }

  // A hidden page and a phone held upright are the life cycle's background: the loop stops, the
  // play pauses and no sound plays until the game is shown again in landscape.
  function followBackground() {
    const background = document.hidden || upright.matches;
    if (!life.running || background === life.background)
      return;
    life.background = background;
    Module._hs_web_visibility(background ? 1 : 0);
    if (Module.hsAudio)
      Module.hsAudio.hold(background);
  }

  function showEnded() {
    document.getElementById("ended").style.display = "flex";
  }

  document.getElementById("play-again").addEventListener("click", () => location.reload());

  return life;
})();
