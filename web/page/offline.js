"use strict";
// Installs the page for a start without the network (the site's sw.js keeps the program and the
// pictures): once the game has started, so the worker's own fetches do not compete with the
// first start's, and it is told what the page fetched before it ran.
window.hollowseekOffline = {
  keep() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext)
      return;
    navigator.serviceWorker.register("sw.js").then(() => navigator.serviceWorker.ready)
      .then((registration) => {
        const fetched = performance.getEntriesByType("resource").map((e) => e.name);
        registration.active.postMessage({keep: [location.href.split("#")[0], ...fetched]});
      })
      .catch((error) => console.warn("hollowseek page: no start without the network (" +
                                     error.message + ")"));
  },
};
