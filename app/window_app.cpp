#include "app/window_app.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/ad_screen.h"
#include "app/audio_mixer.h"
#include "app/banner_overlay.h"
#include "app/dev_overlay.h"
#include "app/frame_pacer.h"
#include "app/gl.h"
#include "app/gamepad.h"
#include "app/graphics_driver.h"
#include "app/input_bridge.h"
#include "app/render/render_scale.h"
#include "app/screenshot.h"
#include "app/texture_cache.h"
#include "app/run_meter.h"
#include "app/ui_overdraw.h"
#include "app/ui_painter.h"
#include "app/video_surfaces.h"
#include "app/world_renderer.h"
#include "engine/core/frame_time_stats.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/quality_levels.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"

namespace dovra::app {

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Screens(double screens) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f screens", screens);
  return buf;
}
}  // namespace

std::string NoWindowReason(const char* driver, const char* requested) {
  const std::string d = driver ? driver : "";
  if (d.empty()) return "no video driver";
  if (d != "offscreen" && d != "dummy") return "";
  if (requested && d == requested) return "";
  return "no X11 or Wayland display; SDL would only open an invisible " + d + " window";
}

struct WindowApp::Impl {
  GameSession& session;
  Options options;
  Runtime& rt;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui = false;
  std::unique_ptr<WorldRenderer> world;
  std::unique_ptr<TextureCache> textures;
  UiFonts fonts;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<VideoSurfaces> video;
  std::unique_ptr<AudioMixer> audio;
  std::unique_ptr<DevOverlay> overlay;
  InputBridge input;
  AdScreen adScreen;
  BannerOverlay banners;
  Gamepad gamepad;
  DrawList drawList;
  double processorMark = 0;        // the process's processor time when the last frame was drawn
  double blendedPixels = 0;        // by the interface in the last frame (ui_overdraw.h)
  double worstBlendedScreens = 0;  // the most of any frame, in screens
  double refreshHz = 60.0;
  int swapInterval = -1;
  int windowSamples = 0;       // multisample samples the window's colour buffer has
  bool multisampling = false;
  RenderScale renderScale;
  double worldSeconds = 0.0;  // --render-stats: time in the world renderer, driver included
  long worldFrames = 0;
  std::vector<int> tapState;  // per scripted tap: 0 due, 1 pressed, 2 done
  // ImGui's SDL backend reads the system cursor, which scripted taps may not move (no window
  // focus under the offscreen driver): the overlay is given the tap's position instead.
  std::optional<ImVec2> scriptedMouse;

  Impl(GameSession& s, const Options& o)
      : session(s), options(o), rt(s.rt()), input(s.rt()), adScreen(s.rt()), banners(s.rt()), gamepad(s.rt()), renderScale(o.renderScale) {}

  ~Impl() {
    overlay.reset();
    audio.reset();
    video.reset();
    painter.reset();
    textures.reset();
    world.reset();
    if (imgui) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(std::string* error) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    LimitSoftwareRasteriserThreads();  // before SDL loads the GL driver
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *error = SDL_GetError();
      return false;
    }
    if (std::string why = NoWindowReason(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER")); !why.empty()) {
      *error = why;
      return false;
    }
#ifdef DOVRA_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    const char* glsl = "#version 300 es";
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    const char* glsl = "#version 330 core";
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The start's quality level decides the window's multisampling (quality_levels.h).
    const int samples = QualityLevels()[static_cast<size_t>(rt.Get<Device>().qualityLevel())].msaaSamples;
    if (samples > 0) {
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
    auto create = [&] {
      window = SDL_CreateWindow("Dovra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
      if (window) gl = SDL_GL_CreateContext(window);
    };
    // A window without multisampling, in place of one made with it.
    auto reopenPlain = [&] {
      if (gl) SDL_GL_DeleteContext(gl);
      if (window) SDL_DestroyWindow(window);
      gl = nullptr;
      window = nullptr;
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
      create();
    };
    create();
    if ((!window || !gl) && samples > 0) reopenPlain();  // no multisampled surface here
    if (!window) {
      *error = SDL_GetError();
      return false;
    }
    if (!gl) {
      *error = std::string("no OpenGL context: ") + SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window, gl);
    KeepGraphicsDriverLoaded();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer && IsSoftwareRasteriser(renderer)) {
      const char* threads = std::getenv("LP_NUM_THREADS");
      rt.log().Info(std::string("Renderer: ") + renderer + " rasterises in software (threads: " + (threads ? threads : "the driver's choice") +
                    ")" + (samples > 0 ? "; the window is not multisampled" : ""));
      if (samples > 0) {  // it pays for every sample of every pixel: a plain window
        reopenPlain();
        if (!window || !gl) {
          *error = std::string("no OpenGL window: ") + SDL_GetError();
          return false;
        }
        SDL_GL_MakeCurrent(window, gl);
      }
    }
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &windowSamples) != 0) windowSamples = 0;
    SDL_SetWindowMinimumSize(window, 320, 180);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the overlay's layout is not worth a file
    ImGui::StyleColorsDark();
    if (!fonts.Load(kFontPath)) rt.log().Warning(std::string("Interface: ") + kFontPath + " is missing; using the built-in font");
    io.FontDefault = fonts.overlay;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init(glsl);
    imgui = true;

    world = std::make_unique<WorldRenderer>(rt.assets(), rt.log());
    if (!world->Init()) {
      *error = "the renderer's shaders do not build here";
      return false;
    }
    textures = std::make_unique<TextureCache>(rt.assets(), rt.log());
    painter = std::make_unique<UiPainter>(*textures, fonts);
    video = std::make_unique<VideoSurfaces>(rt);
    audio = std::make_unique<AudioMixer>(rt);
    audio->Open();
    overlay = std::make_unique<DevOverlay>(rt);
    overlay->visible = options.overlay;
    gamepad.Open();
    session.onAnalytics = [this](const std::string& line) { overlay->AddAnalytics(line); };

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    rt.Get<Screen>().SetSize(w, h);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0) rt.Get<Screen>().SetDpi(ddpi);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0) refreshHz = mode.refresh_rate;
    rt.Get<Device>().onOpenUrl = [this](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) rt.log().Warning("Cannot open " + url + ": " + SDL_GetError());
    };
    rt.log().Info(std::string("Window ") + std::to_string(w) + "x" + std::to_string(h) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", audio " +
                  (audio->isOpen() ? audio->driver() : std::string("off")));
    return true;
  }

  void ApplyVSync() {
    const int want = options.fps <= 0 && rt.Get<Device>().vSyncCount() > 0 ? 1 : 0;
    if (want == swapInterval) return;
    swapInterval = want;
    SDL_GL_SetSwapInterval(want);
  }

  // `gameSeconds`: this frame's game step (the rest of its processor time is drawing's).
  void Render(int w, int h, bool capture, double dt, double gameSeconds) {
    rt.Get<RenderSystem>().Collect(drawList);
    ApplyQuality();
    const auto drawStart = std::chrono::steady_clock::now();

    // The interface is laid out first: a screen panel it folds into the world changes how
    // the world is shaded.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (scriptedMouse) ImGui::GetIO().MousePos = *scriptedMouse;
    ImGui::NewFrame();
    banners.Update(w, h);  // before the interface is laid out for painting
    painter->Paint(*ImGui::GetBackgroundDrawList(), rt.Get<UiSystem>().DrawList(), rt.Get<Gui>().commands(),
                   static_cast<float>(w), static_cast<float>(h));
    banners.Draw(*ImGui::GetBackgroundDrawList(), fonts);
    adScreen.Draw(*ImGui::GetBackgroundDrawList(), fonts, w, h);
    overlay->Draw();
    ImGui::Render();
    blendedPixels = BlendedPixels(*ImGui::GetDrawData(), static_cast<float>(w), static_cast<float>(h));
    worstBlendedScreens = std::max(worstBlendedScreens, blendedPixels / (static_cast<double>(w) * h));

    const Vec4 tint = painter->worldTint();
    world->tint = glm::vec4(tint.x, tint.y, tint.z, tint.w);
    world->renderScale = renderScale.scale();
    const auto worldStart = std::chrono::steady_clock::now();
    world->Draw(drawList, w, h, static_cast<float>(dt));
    if (options.renderStats) {  // waits for the driver, so only when measuring
      glFinish();
      worldSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - worldStart).count();
      ++worldFrames;
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // A timed run waits for the frame's pixels, so that the drawing's time is all its own
    // (a software rasteriser otherwise finishes it during the next frame).
    if (options.seconds) glFinish();
    if (capture) {
      const auto px = ReadFramebuffer(w, h);
      if (WritePng(options.screenshot, w, h, px)) rt.log().Info("Screenshot saved to " + options.screenshot);
      else rt.log().Error("Screenshot: cannot write " + options.screenshot);
      rt.log().Info("Interface overdraw in the screenshot: " + Screens(blendedPixels / (static_cast<double>(w) * h)) + " (" +
                    std::to_string(static_cast<long>(blendedPixels)) + " blended pixels)");
    }
    SDL_GL_SwapWindow(window);
    const double drew = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count();
    const double budget = 1.0 / FramePacer::RateFor(options.fps, rt.Get<Device>().targetFrameRate(), rt.Get<Device>().vSyncCount(), refreshHz);
    // Over the whole interval since the last frame: a rasteriser's threads may finish a frame
    // while the loop sleeps.
    const double processorNow = RunMeter::ProcessCpuSeconds();
    const double processor = processorNow - processorMark - gameSeconds;
    processorMark = processorNow;
    renderScale.Frame(drew, dt, budget, swapInterval > 0, processor);
  }

  // The engine's quality level for the renderer. Multisampling is the window's, taken when
  // the window was made, so a change of it waits for the next start.
  void ApplyQuality() {
    const auto& levels = QualityLevels();
    const int level = rt.Get<Device>().qualityLevel();
    if (level < 0 || level >= static_cast<int>(levels.size())) return;
    world->quality = levels[static_cast<size_t>(level)];
    const bool msaa = world->quality.msaaSamples > 0 && windowSamples > 0;
    if (msaa != multisampling) {
      multisampling = msaa;
      if (msaa)
        glEnable(GL_MULTISAMPLE);
      else
        glDisable(GL_MULTISAMPLE);
    }
  }

  // Scripted clicks (--tap): the press goes into SDL's queue when due, the release a frame
  // later, so they travel the same way as the player's.
  void PushTaps(double played) {
    for (size_t i = 0; i < options.taps.size(); ++i) {
      const Options::Tap& t = options.taps[i];
      if (tapState[i] == 2 || played < t.at) continue;
      if (tapState[i] == 0) {  // the pointer moves there first
        SDL_WarpMouseInWindow(window, t.x, t.y);
        scriptedMouse = ImVec2(static_cast<float>(t.x), static_cast<float>(t.y));
      }
      SDL_Event e{};
      e.type = tapState[i] == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = SDL_GetWindowID(window);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = tapState[i] == 0 ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = t.x;
      e.button.y = t.y;
      SDL_PushEvent(&e);
      ++tapState[i];
      return;  // one event per frame
    }
  }

  int Run() {
    Device& device = rt.Get<Device>();
    tapState.assign(options.taps.size(), 0);
    processorMark = RunMeter::ProcessCpuSeconds();
    FramePacer pacer;
    // Frame times of a timed run, reported at its end: the interval between frames (what the
    // player sees; a hitch is a long one), the work of a frame (game and drawing, without the
    // pacer's sleep), the game's step alone and the drawing alone (collecting, interface,
    // world until its pixels are done, swap).
    RunMeter meter({"Frame interval", "Frame work (game and drawing)", "Game step", "Drawing (renderer alone)"}, options.statsFrom);
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    double played = 0.0;
    long frames = 0;
    bool running = true;
    while (running) {
      ApplyVSync();
      const double dt = pacer.Wait(FramePacer::RateFor(options.fps, device.targetFrameRate(), device.vSyncCount(), refreshHz));
      const Clock::time_point frameStart = Clock::now();
      int w = 0, h = 0;
      SDL_GetWindowSize(window, &w, &h);
      const ImGuiIO& io = ImGui::GetIO();
      PushTaps(played);
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_MOUSEMOTION && !(scriptedMouse && e.motion.x == static_cast<int>(scriptedMouse->x) &&
                                           e.motion.y == static_cast<int>(scriptedMouse->y)))
          scriptedMouse.reset();  // the real mouse moved
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
          overlay->Toggle();
          continue;
        }
        const bool overlayMouse = overlay->visible && io.WantCaptureMouse;
        const bool overlayKeys = overlay->visible && io.WantCaptureKeyboard;
        if (!adScreen.Showing() && gamepad.Handle(e)) continue;
        // A full-screen ad takes the mouse and the keys, as an ad activity on a phone does.
        const bool adUp = !overlayMouse && adScreen.Handle(e, w, h);
        // A press on a banner box is the ad's, not the game's.
        const bool onBanner = !overlayMouse && !adUp && !adScreen.Showing() && banners.Handle(e, w, h);
        if (!input.Handle(e, h, !overlayMouse && !adUp && !onBanner && !adScreen.Showing(), !overlayKeys && !adScreen.Showing()))
          running = false;
      }
      const Clock::time_point gameStart = Clock::now();
      rt.Frame(dt);
      const double gameSeconds = since(gameStart);
      const double playedBefore = played;
      played += dt;
      ++frames;
      audio->SetSuspended(device.isPaused());
      audio->Update();
      video->Update(painter->surfaces);
      input.ApplyCursor(window, overlay->visible || adScreen.Showing());
      SDL_GL_GetDrawableSize(window, &w, &h);
      const bool capture = !options.screenshot.empty() && played >= options.after;
      const Clock::time_point drawStart = Clock::now();
      Render(w, h, capture, dt, gameSeconds);
      const double drawSeconds = since(drawStart);
      // The first frame's interval is the pacer's guess, not a measured one.
      if (frames > 1) meter.Frame(playedBefore, {dt, since(frameStart), gameSeconds, drawSeconds});
      if (capture || device.quitRequested() || (options.seconds && played >= *options.seconds)) running = false;
    }
    rt.log().Info("Interface overdraw: worst frame " + Screens(worstBlendedScreens));
    if (options.renderStats && worldFrames > 0)
      rt.log().Info("Renderer: " + std::to_string(worldFrames) + " frames, the world drawn in " +
                    std::to_string(worldSeconds * 1000.0 / static_cast<double>(worldFrames)) + " ms per frame, render scale " +
                    std::to_string(renderScale.scale()) + ", " + std::to_string(world->drawCalls()) + " draw calls for " +
                    std::to_string(world->meshesDrawn()) + " meshes");
    if (options.seconds) std::cerr << meter.Report();
    rt.log().Info("Dovra stopped after " + std::to_string(static_cast<int>(played)) + " s, " +
                  std::to_string(frames) + " frames");
    return 0;
  }
};

WindowApp::WindowApp(GameSession& session, const Options& options) : impl_(std::make_unique<Impl>(session, options)) {}
WindowApp::~WindowApp() = default;
bool WindowApp::Open(std::string* error) { return impl_->Open(error); }
int WindowApp::Run() { return impl_->Run(); }

}  // namespace dovra::app
