// Files bookmarks for Markstow while the browser runs: the browser holds its
// bookmark file open and rewrites it from memory, so a bookmark written into
// the file behind its back would be lost. Markstow asks the native host
// "io.github.markstow.bridge", which passes each request on to this page.
"use strict";

const HOST = "io.github.markstow.bridge";
const api = typeof browser !== "undefined" ? browser : chrome;
// Firefox's bookmarks API returns promises; Chromium's (manifest v3) does too.
const RETRY_FIRST_MS = 1000;
const RETRY_LAST_MS = 60000;

let port = null;
let retryMs = RETRY_FIRST_MS;

// The name and version of the browser: Firefox says it itself; Chromium-family
// browsers only through the user agent.
async function browserIdentity() {
  if (api.runtime.getBrowserInfo) {
    const info = await api.runtime.getBrowserInfo();
    return { browser: info.name, version: info.version, family: "firefox" };
  }
  const brands = (navigator.userAgentData && navigator.userAgentData.brands) || [];
  const brand = brands.find((b) => !/Not.?A.?Brand|Chromium/i.test(b.brand)) ||
                brands.find((b) => /Chromium/i.test(b.brand));
  return {
    browser: brand ? brand.brand : "Chromium",
    version: brand ? brand.version : "",
    family: "chromium",
  };
}

function isInteger(value) {
  return typeof value === "number" && Number.isInteger(value) && value >= 0;
}

// The node Markstow asked for, from a request the host has checked already:
// checked again here, since the page must not trust its input either.
function createDetails(request) {
  if (typeof request.parentId !== "string" || request.parentId === "") throw new Error("parentId must be a string");
  const details = { parentId: request.parentId };
  if (request.index !== undefined) {
    if (!isInteger(request.index)) throw new Error("index must be a non-negative integer");
    details.index = request.index;
  }
  if (request.type === "separator") {
    // Only Firefox has separators; Chromium refuses the type.
    details.type = "separator";
    return details;
  }
  if (request.title !== undefined) {
    if (typeof request.title !== "string") throw new Error("title must be a string");
    details.title = request.title;
  }
  if (request.url !== undefined) {
    if (typeof request.url !== "string" || request.url === "") throw new Error("url must be a non-empty string");
    details.url = request.url;
  }
  return details;
}

async function answer(request) {
  switch (request.op) {
    case "tree":
      return api.bookmarks.getTree();
    case "create":
      return api.bookmarks.create(createDetails(request));
    default:
      throw new Error("unknown op " + JSON.stringify(request.op));
  }
}

async function onRequest(request) {
  if (!request || !isInteger(request.id)) return;  // nothing to answer to
  let reply;
  try {
    reply = { id: request.id, result: await answer(request) };
  } catch (error) {
    reply = { id: request.id, error: String((error && error.message) || error) };
  }
  if (port) port.postMessage(reply);
}

async function connect() {
  port = api.runtime.connectNative(HOST);
  port.onMessage.addListener(onRequest);
  port.onDisconnect.addListener((dropped) => {
    const error = (dropped && dropped.error) || (api.runtime.lastError);
    console.warn("Markstow bridge disconnected:", error ? error.message : "host ended");
    port = null;
    // The host may be missing until the user installs it: try again, less often each time.
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, RETRY_LAST_MS);
  });
  try {
    const hello = Object.assign({ op: "hello", extension: api.runtime.id }, await browserIdentity());
    if (port) {
      port.postMessage(hello);
      retryMs = RETRY_FIRST_MS;
    }
  } catch (error) {
    console.warn("Markstow bridge hello failed:", error);
  }
}

api.runtime.onStartup.addListener(() => { if (!port) connect(); });
api.runtime.onInstalled.addListener(() => { if (!port) connect(); });
connect();
