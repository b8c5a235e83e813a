#!/usr/bin/env python3
"""Writes content/Config/LanguageData.json from the table below (one row per key, one column
per language), so that every language carries every key and a missing translation is caught
here rather than shown as "+_+".

    language_table.py            rewrites the JSON
    language_table.py --check    exit 1 (naming the first line that differs) unless the JSON is
                                 exactly what this table writes: texts are added here, not there
    language_table.py --out F    writes to F instead
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from language_table_more import T_MORE  # noqa: E402

# The rows below carry the first five languages; language_table_more.py the other five.
LANGS = ["en", "zh", "zh_t", "ja", "ko", "de", "fr", "es", "pt_BR", "ru"]
NAMES = {"en": "English", "zh": "简体中文", "zh_t": "繁體中文", "ja": "日本語", "ko": "한국어",
         "de": "Deutsch", "fr": "Français", "es": "Español", "pt_BR": "Português (Brasil)", "ru": "Русский"}
FIRST = 5

T = [
    # key, en, zh, zh_t, ja, ko
    ("popup.06", "The host has started the match!", "主机已开始比赛！", "主機已開始比賽！", "ホストが試合を開始しました！", "호스트가 경기를 시작했습니다!"),
    ("popup.07",
     "At least 2 players are needed to start.",
     "至少需要 2 名玩家才能开始。",
     "至少需要 2 名玩家才能開始。",
     "開始するには2人以上のプレイヤーが必要です。",
     "시작하려면 플레이어가 2명 이상 필요합니다."),
    ("popup.09", "Not enough gold.", "金币不足。", "金幣不足。", "ゴールドが足りません。", "골드가 부족합니다."),
    ("popup.10", "Purchase complete!", "购买成功！", "購買成功！", "購入しました！", "구매 완료!"),
    ("popup.12", "Press back again to quit.", "再按一次返回键退出游戏。", "再按一次返回鍵離開遊戲。", "もう一度押すと終了します。", "한 번 더 누르면 종료됩니다."),
    ("popup.14",
     "Use this hero's arena first.",
     "请先使用该英雄所属的场地。",
     "請先使用該英雄所屬的場地。",
     "先にこのヒーローのアリーナを使用してください。",
     "먼저 이 영웅의 경기장을 사용하세요."),
    ("popup.15",
     "Buy this hero's arena first.",
     "请先购买该英雄所属的场地。",
     "請先購買該英雄所屬的場地。",
     "先にこのヒーローのアリーナを購入してください。",
     "먼저 이 영웅의 경기장을 구매하세요."),
    ("popup.round", "Round {0}", "第 {0} 回合", "第 {0} 回合", "ラウンド {0}", "{0}라운드"),
    ("popup.ready", "Ready!", "准备！", "準備！", "よーい！", "준비!"),
    ("popup.hostSilent", "The host is not answering.", "主机没有响应。", "主機沒有回應。", "ホストから応答がありません。", "호스트가 응답하지 않습니다."),
    ("popup.window", "Window {0}", "窗口 {0}", "視窗 {0}", "ウィンドウ {0}", "창 {0}"),
    ("popup.fullscreen", "Fullscreen", "全屏", "全螢幕", "フルスクリーン", "전체 화면"),
    ("popup.noFullscreen",
     "No fullscreen without a window",
     "没有窗口，无法全屏",
     "沒有視窗，無法全螢幕",
     "ウィンドウがないためフルスクリーンにできません",
     "창이 없어 전체 화면을 쓸 수 없습니다"),
    ("popup.windowNext",
     "Window {0} from the next start",
     "下次启动时窗口为 {0}",
     "下次啟動時視窗為 {0}",
     "次回起動時はウィンドウ {0}",
     "다음 실행부터 창 {0}"),
    ("popup.saveLocked",
     "Another window is open: nothing here is saved.",
     "另一个窗口已打开：本窗口不保存进度。",
     "另一個視窗已開啟：本視窗不儲存進度。",
     "別のウィンドウが開いています：ここでは保存しません。",
     "다른 창이 열려 있어 이 창은 저장하지 않습니다."),
    ("popup.storeKey",
     "Saves use another key: this run saves nothing.",
     "存档使用了其他密钥：本次不保存。",
     "存檔使用了其他金鑰：本次不儲存。",
     "セーブは別の鍵で書かれています：保存しません。",
     "저장 파일의 키가 달라 저장하지 않습니다."),
    ("popup.hostLeft", "The host has left the game.", "主机已离开游戏。", "主機已離開遊戲。", "ホストがゲームから抜けました。", "호스트가 게임을 떠났습니다."),
    ("result.01",
     "Level {0} failed. Try again!",
     "第 {0} 关挑战失败，再试一次吧！",
     "第 {0} 關挑戰失敗，再試一次吧！",
     "レベル {0} 失敗\u2026もう一度挑戦しよう！",
     "레벨 {0} 실패! 다시 도전해 보세요!"),
    ("result.02", "Level {0} cleared!", "第 {0} 关通过！", "第 {0} 關通過！", "レベル {0} クリア！", "레벨 {0} 통과!"),
    ("result.03",
     "Level {0} perfect! This run {1}.{2:000}s, best {3}.{4:000}s",
     "第 {0} 关完美通过！本次 {1}.{2:000} 秒，最佳 {3}.{4:000} 秒",
     "第 {0} 關完美通過！本次 {1}.{2:000} 秒，最佳 {3}.{4:000} 秒",
     "レベル {0} パーフェクト！今回 {1}.{2:000}秒、ベスト {3}.{4:000}秒",
     "레벨 {0} 퍼펙트! 이번 기록 {1}.{2:000}초, 최고 기록 {3}.{4:000}초"),
    ("misson.00", "Level {0}", "第 {0} 关", "第 {0} 關", "レベル {0}", "레벨 {0}"),
    ("misson.best_time",
     "Best round: {0}.{1:000}s",
     "最快回合：{0}.{1:000} 秒",
     "最快回合：{0}.{1:000} 秒",
     "最速ラウンド：{0}.{1:000}秒",
     "최고 라운드: {0}.{1:000}초"),
    ("misson.no_best_record", "Best round: none yet", "最快回合：暂无记录", "最快回合：尚無紀錄", "最速ラウンド：記録なし", "최고 라운드: 기록 없음"),
    ("misson.pass_time",
     "Best 3 rounds: {0}.{1:000}s",
     "三回合最佳：{0}.{1:000} 秒",
     "三回合最佳：{0}.{1:000} 秒",
     "3ラウンド最速：{0}.{1:000}秒",
     "3라운드 최고: {0}.{1:000}초"),
    ("misson.no_pass_record", "Best 3 rounds: none yet", "三回合最佳：暂无记录", "三回合最佳：尚無紀錄", "3ラウンド最速：記録なし", "3라운드 최고: 기록 없음"),
    ("misson.title", "Missions", "闯关任务", "闖關任務", "ミッション", "미션"),
    ("misson.locked",
     "Win 2 stars on the level before",
     "上一关获得 2 颗星解锁",
     "上一關獲得 2 顆星解鎖",
     "前のレベルで星2つを獲得すると解放",
     "이전 레벨에서 별 2개를 얻으면 열립니다"),
    ("mall.btn01", "Use", "使用", "使用", "使用する", "사용"),
    ("mall.btn02", "In use", "使用中", "使用中", "使用中", "사용 중"),
    ("mall.title", "Shop", "商店", "商店", "ショップ", "상점"),
    ("mall.arenas", "Arenas", "场地", "場地", "アリーナ", "경기장"),
    ("mall.heroes", "Heroes", "英雄", "英雄", "ヒーロー", "영웅"),
    ("mall.back", "Back", "返回", "返回", "戻る", "뒤로"),
    ("mall.name.Pt_2000", "Meadow", "青青草原", "青青草原", "草原", "초원"),
    ("mall.name.Pt_2010", "Desert", "金色沙漠", "金色沙漠", "砂漠", "사막"),
    ("mall.name.Pt_2020", "Glacier", "冰川", "冰川", "氷河", "빙하"),
    ("mall.name.Pt_2030", "Volcano", "火山", "火山", "火山", "화산"),
    ("mall.note.buyArena",
     "Buy this arena to unlock its heroes",
     "购买该场地即可解锁它的英雄",
     "購買該場地即可解鎖它的英雄",
     "このアリーナを購入するとヒーローが解放されます",
     "이 경기장을 구매하면 영웅이 열립니다"),
    ("mall.note.useArena",
     "Use this arena to drive its heroes",
     "使用该场地后才能驾驶它的英雄",
     "使用該場地後才能駕駛它的英雄",
     "このアリーナを使用するとヒーローに乗れます",
     "이 경기장을 사용해야 영웅을 탈 수 있습니다"),
    ("mall.hints.arenas",
     "\u2190 \u2192 browse    Enter buy / use    \u2193 heroes    \u2191 / Esc back",
     "\u2190 \u2192 浏览    回车 购买 / 使用    \u2193 英雄    \u2191 / Esc 返回",
     "\u2190 \u2192 瀏覽    Enter 購買 / 使用    \u2193 英雄    \u2191 / Esc 返回",
     "\u2190 \u2192 選択    Enter 購入 / 使用    \u2193 ヒーロー    \u2191 / Esc 戻る",
     "\u2190 \u2192 둘러보기    Enter 구매 / 사용    \u2193 영웅    \u2191 / Esc 뒤로"),
    ("mall.hints.heroes",
     "\u2190 \u2192 browse    Enter buy / use    \u2191 / Esc arenas",
     "\u2190 \u2192 浏览    回车 购买 / 使用    \u2191 / Esc 返回场地",
     "\u2190 \u2192 瀏覽    Enter 購買 / 使用    \u2191 / Esc 返回場地",
     "\u2190 \u2192 選択    Enter 購入 / 使用    \u2191 / Esc アリーナへ",
     "\u2190 \u2192 둘러보기    Enter 구매 / 사용    \u2191 / Esc 경기장으로"),
    ("menu.multi", "Same Screen", "同屏对战", "同屏對戰", "みんなで対戦", "한 화면 대전"),
    ("menu.mission", "Missions", "闯关任务", "闖關任務", "ミッション", "미션"),
    ("menu.join", "Join LAN Game", "加入局域网游戏", "加入區域網路遊戲", "LANゲームに参加", "LAN 게임 참가"),
    ("menu.host", "Host LAN Game", "创建局域网游戏", "建立區域網路遊戲", "LANゲームを作成", "LAN 게임 만들기"),
    ("menu.heroes", "Heroes", "英雄", "英雄", "ヒーロー", "영웅"),
    ("menu.display", "Resolution", "分辨率", "解析度", "解像度", "해상도"),
    ("menu.record", "Record Video", "录制视频", "錄製影片", "動画を録画", "영상 녹화"),
    ("menu.settings", "Settings", "设置", "設定", "設定", "설정"),
    ("menu.freegold", "Free Gold", "免费金币", "免費金幣", "無料ゴールド", "무료 골드"),
    ("menu.leaderboard", "Leaderboard", "排行榜", "排行榜", "ランキング", "순위표"),
    ("menu.achievements", "Achievements", "成就", "成就", "実績", "업적"),
    ("seat.start", "Start", "开始", "開始", "スタート", "시작"),
    ("seat.join", "Press to join", "按键加入", "按鍵加入", "ボタンで参加", "버튼을 눌러 참가"),
    ("seat.auto", "Autopilot", "自动驾驶", "自動駕駛", "オート操縦", "자동 조종"),
    ("seat.go", "Go", "前进", "前進", "進む", "전진"),
    ("seat.turn", "Turn", "转向", "轉向", "反転", "방향 전환"),
    ("pause.title", "Paused", "暂停", "暫停", "ポーズ", "일시 정지"),
    ("pause.resume", "Resume", "继续", "繼續", "再開", "계속하기"),
    ("pause.restart", "Restart", "重新开始", "重新開始", "やり直す", "다시 시작"),
    ("pause.quit", "Quit to menu", "返回菜单", "返回選單", "メニューへ", "메뉴로"),
    ("pause.leaveAsk", "Leave this match?", "离开这场比赛？", "離開這場比賽？", "この試合をやめますか？", "이 경기를 떠날까요?"),
    ("pause.leave", "Leave", "离开", "離開", "やめる", "떠나기"),
    ("pause.stay", "Keep playing", "继续游戏", "繼續遊戲", "続ける", "계속 플레이"),
    ("pause.lanNote",
     "The match goes on for everyone else",
     "其他玩家的比赛仍在进行",
     "其他玩家的比賽仍在進行",
     "ほかのプレイヤーの試合は続いています",
     "다른 플레이어의 경기는 계속됩니다"),
    ("pause.hints",
     "\u2191 \u2193 choose    Enter select    Esc resume",
     "\u2191 \u2193 选择    回车 确定    Esc 继续",
     "\u2191 \u2193 選擇    Enter 確定    Esc 繼續",
     "\u2191 \u2193 選択    Enter 決定    Esc 再開",
     "\u2191 \u2193 선택    Enter 확인    Esc 계속"),
    ("seat.hints",
     "Q Z P M / A join    \u2190 \u2192 choose    Enter start    \u2191 / Esc back",
     "Q Z P M / A 加入    \u2190 \u2192 选择    回车 开始    \u2191 / Esc 返回",
     "Q Z P M / A 加入    \u2190 \u2192 選擇    Enter 開始    \u2191 / Esc 返回",
     "Q Z P M / A 参加    \u2190 \u2192 選択    Enter スタート    \u2191 / Esc 戻る",
     "Q Z P M / A 참가    \u2190 \u2192 선택    Enter 시작    \u2191 / Esc 뒤로"),
    ("result.next", "Next Level", "下一关", "下一關", "次のレベル", "다음 레벨"),
    ("result.retry", "Retry", "再来一次", "再來一次", "リトライ", "다시 하기"),
    ("result.home", "Home", "主页", "主頁", "ホーム", "홈"),
    ("menu.replays", "Replays", "回放", "回放", "リプレイ", "리플레이"),
    ("result.replay", "▶ Replay", "▶ 回放", "▶ 回放", "▶ リプレイ", "▶ 리플레이"),
    ("replay.title", "Replay", "回放", "回放", "リプレイ", "리플레이"),
    ("replay.mission", "Mission", "关卡", "關卡", "ミッション", "미션"),
    ("replay.round", "Round", "回合", "回合", "ラウンド", "라운드"),
    ("replay.lan", "LAN match", "局域网对战", "區域網對戰", "LAN対戦", "LAN 대전"),
    ("replay.speed", "Speed", "速度", "速度", "速度", "속도"),
    ("replay.camera", "Camera", "视角", "視角", "カメラ", "카메라"),
    ("replay.leave", "Leave", "离开", "離開", "終了", "나가기"),
    ("replay.paused", "Paused", "已暂停", "已暫停", "一時停止", "일시 정지"),
    ("replay.playing", "Playing", "播放中", "播放中", "再生中", "재생 중"),
    ("replay.end", "End", "结束", "結束", "終了", "끝"),
    ("replay.hint",
     "Space play/pause · \u2190\u2192 5 s · \u2191\u2193 speed · C camera · Esc leave",
     "空格 播放/暂停 · \u2190\u2192 5 秒 · \u2191\u2193 速度 · C 视角 · Esc 离开",
     "空白鍵 播放/暫停 · \u2190\u2192 5 秒 · \u2191\u2193 速度 · C 視角 · Esc 離開",
     "スペース 再生/停止 · \u2190\u2192 5秒 · \u2191\u2193 速度 · C カメラ · Esc 終了",
     "스페이스 재생/정지 · \u2190\u2192 5초 · \u2191\u2193 속도 · C 카메라 · Esc 나가기"),
    ("replay.list", "Replays", "回放", "回放", "リプレイ", "리플레이"),
    ("replay.none",
     "No replays yet: every match you play is kept here.",
     "还没有回放：你玩的每一局都会保存在这里。",
     "還沒有回放：你玩的每一局都會保存在這裡。",
     "リプレイはまだありません。遊んだ試合はここに残ります。",
     "아직 리플레이가 없습니다. 플레이한 모든 경기가 여기에 남습니다."),
    ("replay.play", "▶ Play", "▶ 播放", "▶ 播放", "▶ 再生", "▶ 재생"),
    ("replay.star", "★ Star", "★ 收藏", "★ 收藏", "★ お気に入り", "★ 즐겨찾기"),
    ("replay.video", "Video", "视频", "影片", "動画", "동영상"),
    ("replay.delete", "Delete", "删除", "刪除", "削除", "삭제"),
    ("replay.listHint",
     "\u2191\u2193 choose · Enter play · S star · V video · X delete · Esc back",
     "\u2191\u2193 选择 · 回车 播放 · S 收藏 · V 视频 · X 删除 · Esc 返回",
     "\u2191\u2193 選擇 · Enter 播放 · S 收藏 · V 影片 · X 刪除 · Esc 返回",
     "\u2191\u2193 選択 · Enter 再生 · S お気に入り · V 動画 · X 削除 · Esc 戻る",
     "\u2191\u2193 선택 · Enter 재생 · S 즐겨찾기 · V 동영상 · X 삭제 · Esc 뒤로"),
    ("replay.players", "players", "名玩家", "名玩家", "人", "명"),
    ("replay.winner", "winner", "胜者", "勝者", "勝者", "승자"),
    ("replay.left", "left before the end", "中途离开", "中途離開", "途中で終了", "도중에 나감"),
    ("replay.cannot", "That replay is gone.", "该回放已不存在。", "該回放已不存在。", "そのリプレイはもうありません。", "그 리플레이는 없습니다."),
    ("replay.deleteAgain",
     "Press Delete again to delete this replay.",
     "再按一次删除以删除此回放。",
     "再按一次刪除以刪除此回放。",
     "もう一度削除を押すと削除します。",
     "한 번 더 삭제를 누르면 삭제됩니다."),
    ("replay.making",
     "Making the video\u2026",
     "正在制作视频\u2026\u2026",
     "正在製作影片\u2026\u2026",
     "動画を作成中\u2026",
     "동영상을 만드는 중\u2026"),
    ("replay.videoSaved", "Video saved:", "视频已保存：", "影片已儲存：", "動画を保存しました:", "동영상 저장됨:"),
    ("replay.videoFailed", "The video could not be made.", "无法制作视频。", "無法製作影片。", "動画を作成できませんでした。", "동영상을 만들 수 없습니다."),
    ("result.double", "Watch for 2x gold", "看视频金币翻倍", "看影片金幣翻倍", "動画を見てゴールド2倍", "영상 보고 골드 2배"),
    ("result.winner", "Winner", "胜者", "勝者", "勝者", "승자"),
    ("menu.more", "Coming Soon", "敬请期待", "敬請期待", "近日公開", "곧 공개"),
    ("menu.hints",
     "\u2190 \u2192 choose    \u2193 / Enter open    F9 record",
     "\u2190 \u2192 选择    \u2193 / 回车 打开    F9 录像",
     "\u2190 \u2192 選擇    \u2193 / Enter 開啟    F9 錄影",
     "\u2190 \u2192 選択    \u2193 / Enter 決定    F9 録画",
     "\u2190 \u2192 선택    \u2193 / Enter 열기    F9 녹화"),
    ("misson.hints",
     "\u2190 \u2192 choose    \u2193 / Enter play    \u2191 / Esc back",
     "\u2190 \u2192 选择    \u2193 / 回车 开始    \u2191 / Esc 返回",
     "\u2190 \u2192 選擇    \u2193 / Enter 開始    \u2191 / Esc 返回",
     "\u2190 \u2192 選択    \u2193 / Enter プレイ    \u2191 / Esc 戻る",
     "\u2190 \u2192 선택    \u2193 / Enter 플레이    \u2191 / Esc 뒤로"),
    ("lan.hints",
     "\u2190 \u2192 choose a game or Join by address    Enter join    \u2191 / Esc back",
     "\u2190 \u2192 选择游戏或按地址加入    回车 加入    \u2191 / Esc 返回",
     "\u2190 \u2192 選擇遊戲或依位址加入    Enter 加入    \u2191 / Esc 返回",
     "\u2190 \u2192 ゲームかアドレスで参加を選択    Enter 参加    \u2191 / Esc 戻る",
     "\u2190 \u2192 게임 또는 주소로 참가 선택    Enter 참가    \u2191 / Esc 뒤로"),
    ("lan.hintsAddress",
     "\u2190 games    Enter open the address pad    \u2191 / Esc back",
     "\u2190 游戏列表    回车 打开地址键盘    \u2191 / Esc 返回",
     "\u2190 遊戲列表    Enter 開啟位址鍵盤    \u2191 / Esc 返回",
     "\u2190 ゲーム一覧    Enter アドレス入力を開く    \u2191 / Esc 戻る",
     "\u2190 게임 목록    Enter 주소 입력 열기    \u2191 / Esc 뒤로"),
    ("lan.hintsEmpty",
     "Enter open the address pad    \u2191 / Esc back",
     "回车 打开地址键盘    \u2191 / Esc 返回",
     "Enter 開啟位址鍵盤    \u2191 / Esc 返回",
     "Enter アドレス入力を開く    \u2191 / Esc 戻る",
     "Enter 주소 입력 열기    \u2191 / Esc 뒤로"),
    ("lan.padHints",
     "Arrows move    Enter press the key    Esc close the pad",
     "方向键 移动    回车 按下按键    Esc 关闭键盘",
     "方向鍵 移動    Enter 按下按鍵    Esc 關閉鍵盤",
     "矢印 移動    Enter キーを押す    Esc 入力を閉じる",
     "방향키 이동    Enter 키 누르기    Esc 입력 닫기"),
    ("lan.byAddress", "Join by address", "按地址加入", "依位址加入", "アドレスで参加", "주소로 참가"),
    ("lan.joining",
     "Looking for a game at {0}\u2026",
     "正在查找 {0} 上的游戏\u2026",
     "正在尋找 {0} 上的遊戲\u2026",
     "{0} のゲームを探しています\u2026",
     "{0}에서 게임을 찾는 중\u2026"),
    ("lan.noAnswer",
     "No game answered at {0}.",
     "{0} 没有游戏响应。",
     "{0} 沒有遊戲回應。",
     "{0} からゲームの応答がありません。",
     "{0}에서 응답하는 게임이 없습니다."),
    ("lan.padDelete", "Delete", "删除", "刪除", "削除", "삭제"),
    ("lan.addressHint",
     "Host address, e.g. 192.168.1.20",
     "主机地址，例如 192.168.1.20",
     "主機位址，例如 192.168.1.20",
     "ホストのアドレス（例：192.168.1.20）",
     "호스트 주소 (예: 192.168.1.20)"),
    ("lan.badAddress",
     "Type an address like 192.168.1.20",
     "请输入类似 192.168.1.20 的地址",
     "請輸入類似 192.168.1.20 的位址",
     "192.168.1.20 のようなアドレスを入力してください",
     "192.168.1.20 같은 주소를 입력하세요"),
    ("lan.emptyHint",
     "Games hosted on the same network appear here (they announce on UDP port {0}). A firewall, Wi-Fi client isolation or a VPN can hide them: type the host's address below instead.",
     "同一网络中创建的游戏会显示在这里（它们通过 UDP 端口 {0} 广播）。防火墙、Wi-Fi 客户端隔离或 VPN 可能让它们无法显示：此时请在下方输入主机地址。",
     "同一網路中建立的遊戲會顯示在這裡（它們透過 UDP 連接埠 {0} 廣播）。防火牆、Wi-Fi 用戶端隔離或 VPN 可能讓它們無法顯示：此時請在下方輸入主機位址。",
     "同じネットワークで作成されたゲームがここに表示されます（UDP ポート {0} で告知）。ファイアウォール、Wi-Fi のクライアント分離、VPN によって見えないことがあります。その場合は下にホストのアドレスを入力してください。",
     "같은 네트워크에서 만든 게임이 여기에 표시됩니다 (UDP 포트 {0}로 알림). 방화벽, Wi-Fi 클라이언트 격리 또는 VPN 때문에 보이지 않을 수 있으니, 그럴 때는 아래에 호스트 주소를 입력하세요."),
    ("result.title", "Results", "比赛结果", "比賽結果", "リザルト", "결과"),
    ("result.newRecord", "New record!", "新纪录！", "新紀錄！", "新記録！", "신기록!"),
    ("result.share", "Share", "分享", "分享", "シェア", "공유"),
    ("settings.title", "Settings", "设置", "設定", "設定", "설정"),
    ("settings.language", "Language", "语言", "語言", "言語", "언어"),
    ("settings.music", "Music", "音乐", "音樂", "音楽", "음악"),
    ("settings.effects", "Sound Effects", "音效", "音效", "効果音", "효과음"),
    ("settings.back", "Back", "返回", "返回", "戻る", "뒤로"),
    ("lan.title", "LAN Games", "局域网游戏", "區域網路遊戲", "LANゲーム", "LAN 게임"),
    ("lan.searching",
     "Looking for games nearby\u2026",
     "正在搜索附近的游戏\u2026",
     "正在搜尋附近的遊戲\u2026",
     "近くのゲームを探しています\u2026",
     "주변 게임을 찾는 중\u2026"),
    ("lan.refresh", "Refresh", "刷新", "重新整理", "更新", "새로고침"),
    ("lan.join", "Join", "加入", "加入", "参加", "참가"),
    ("lan.waiting",
     "Waiting for players\u2026",
     "等待玩家加入\u2026",
     "等待玩家加入\u2026",
     "プレイヤーを待っています\u2026",
     "플레이어를 기다리는 중\u2026"),
    ("lan.players", "Players: {0}", "玩家：{0}", "玩家：{0}", "プレイヤー：{0}", "플레이어: {0}"),
    ("ad.title", "Advertisement", "广告", "廣告", "広告", "광고"),
    ("ad.skip", "Skip", "跳过", "略過", "スキップ", "건너뛰기"),
    ("ad.close", "Close", "关闭", "關閉", "閉じる", "닫기"),
    ("ad.tagline",
     "One button. Bump them all off!",
     "一个按键，把对手统统撞下去！",
     "一個按鍵，把對手通通撞下去！",
     "ボタンひとつで、みんなを押し出せ！",
     "버튼 하나로 모두 밀어내세요!"),
    ("ad.countdown", "Reward in {0}s", "{0} 秒后获得奖励", "{0} 秒後獲得獎勵", "あと{0}秒で報酬", "{0}초 후 보상"),
    ("ad.done", "Reward earned!", "已获得奖励！", "已獲得獎勵！", "報酬を獲得しました！", "보상 획득!"),
    ("toplist.title", "Top Players", "高手榜", "高手榜", "トッププレイヤー", "상위 플레이어"),
    ("achievements.title", "Achievements", "成就", "成就", "実績", "업적"),
    ("name.you", "You", "你", "你", "あなた", "나"),
    ("name.cpu", "CPU {0}", "电脑 {0}", "電腦 {0}", "CPU {0}", "CPU {0}"),
    ("hud.out", "{0} is out", "{0} 出局", "{0} 出局", "{0} 脱落", "{0} 탈락"),
    ("hud.youOut", "You are out", "你出局了", "你出局了", "あなたは脱落", "탈락했습니다"),
    ("hud.round", "Round {0}/3", "第 {0}/3 回合", "第 {0}/3 回合", "ラウンド {0}/3", "라운드 {0}/3"),
    ("hero.2001", "Clover", "三叶草", "三葉草", "クローバー", "클로버"),
    ("hero.2002", "Pebble", "鹅卵石", "鵝卵石", "ペブル", "페블"),
    ("hero.2003", "Bumble", "大黄蜂", "大黃蜂", "バンブル", "범블"),
    ("hero.2004", "Sprout", "嫩芽", "嫩芽", "スプラウト", "새싹"),
    ("hero.2005", "Thistle", "蓟花", "薊花", "アザミ", "엉겅퀴"),
    ("hero.2006", "Daisy", "雏菊", "雛菊", "デイジー", "데이지"),
    ("hero.2011", "Dune", "沙丘", "沙丘", "デューン", "듄"),
    ("hero.2012", "Scarab", "圣甲虫", "聖甲蟲", "スカラベ", "스카라브"),
    ("hero.2013", "Mirage", "蜃影", "蜃影", "ミラージュ", "신기루"),
    ("hero.2014", "Cactus", "仙人掌", "仙人掌", "サボテン", "선인장"),
    ("hero.2015", "Sirocco", "热风", "熱風", "シロッコ", "시로코"),
    ("hero.2016", "Oasis", "绿洲", "綠洲", "オアシス", "오아시스"),
    ("hero.2021", "Frost", "寒霜", "寒霜", "フロスト", "프로스트"),
    ("hero.2022", "Floe", "浮冰", "浮冰", "リュウヒョウ", "유빙"),
    ("hero.2023", "Yeti", "雪怪", "雪怪", "イエティ", "예티"),
    ("hero.2024", "Aurora", "极光", "極光", "オーロラ", "오로라"),
    ("hero.2025", "Icicle", "冰凌", "冰凌", "ツララ", "고드름"),
    ("hero.2026", "Blizzard", "暴雪", "暴雪", "ブリザード", "블리자드"),
    ("hero.2031", "Ember", "余烬", "餘燼", "エンバー", "엠버"),
    ("hero.2032", "Magma", "岩浆", "岩漿", "マグマ", "마그마"),
    ("hero.2033", "Cinder", "煤渣", "煤渣", "シンダー", "신더"),
    ("hero.2034", "Basalt", "玄武", "玄武", "バサルト", "현무"),
    ("hero.2035", "Blaze", "烈焰", "烈焰", "ブレイズ", "블레이즈"),
    ("hero.2036", "Inferno", "炼狱", "煉獄", "インフェルノ", "인페르노"),
    ("progress.exp", "+{0} XP", "+{0} 经验", "+{0} 經驗", "+{0} 経験値", "+{0} 경험치"),
    ("progress.levelUp", "Level up! Level {0}", "升级！等级 {0}", "升級！等級 {0}", "レベルアップ！レベル {0}", "레벨 업! 레벨 {0}"),
    ("mall.locked", "Locked", "未解锁", "未解鎖", "ロック中", "잠김"),
    ("mall.free", "Free", "免费", "免費", "無料", "무료"),
    ("hud.winner", "{0} wins!", "{0} 获胜！", "{0} 獲勝！", "{0} の勝利！", "{0} 승리!"),
    ("result.you", "you", "你", "你", "あなた", "나"),
    ("result.wins", "Wins: {0}", "胜场 {0}", "勝場 {0}", "勝利数 {0}", "승리 {0}"),
    ("result.lasted", "Lasted {0}", "坚持 {0}", "堅持 {0}", "生存 {0}", "생존 {0}"),
    ("hud.roundWon", "Round {0} won!", "第 {0} 回合胜利！", "第 {0} 回合勝利！", "ラウンド {0} 勝利！", "라운드 {0} 승리!"),
    ("hud.roundLost", "Round {0} lost", "第 {0} 回合失利", "第 {0} 回合失利", "ラウンド {0} 敗北", "라운드 {0} 패배"),
    ("popup.gold", "Gold +{0}", "金币 +{0}", "金幣 +{0}", "ゴールド +{0}", "골드 +{0}"),
    ("popup.gold2x", "Gold x2", "金币 x2", "金幣 x2", "ゴールド x2", "골드 x2"),
    ("progress.level", "Lv{0}", "等级 {0}", "等級 {0}", "Lv{0}", "Lv{0}"),
    ("time.seconds", "{0}.{1:000}s", "{0}.{1:000}秒", "{0}.{1:000}秒", "{0}.{1:000}秒", "{0}.{1:000}초"),
    ("toplist.rank.bronze", "Bronze", "青铜", "青銅", "ブロンズ", "브론즈"),
    ("toplist.rank.silver", "Silver", "白银", "白銀", "シルバー", "실버"),
    ("toplist.rank.gold", "Gold", "黄金", "黃金", "ゴールド", "골드"),
    ("toplist.rank.platinum", "Platinum", "铂金", "白金", "プラチナ", "플래티넘"),
    ("toplist.rank.diamond", "Diamond", "钻石", "鑽石", "ダイヤモンド", "다이아몬드"),
    ("toplist.rank.master", "Master", "大师", "大師", "マスター", "마스터"),
    ("toplist.rank.grandmaster", "Grand Master", "宗师", "宗師", "グランドマスター", "그랜드마스터"),
    ("replay.seconds", "{0}.{1} s", "{0}.{1} 秒", "{0}.{1} 秒", "{0}.{1}秒", "{0}.{1}초"),
    ("replay.time", "{0} / {1} s", "{0} / {1} 秒", "{0} / {1} 秒", "{0} / {1}秒", "{0} / {1}초"),
    ("rec.marker", "\u25cf REC {0}:{1:00}", "\u25cf 录制 {0}:{1:00}", "\u25cf 錄製 {0}:{1:00}", "\u25cf 録画 {0}:{1:00}", "\u25cf 녹화 {0}:{1:00}"),
]


def render():
    keys = [row[0] for row in T]
    dup = {k for k in keys if keys.count(k) > 1}
    if dup:
        sys.exit("repeated keys: %s" % ", ".join(sorted(dup)))
    extra = sorted(set(T_MORE) - set(keys))
    if extra:
        sys.exit("language_table_more.py has texts for keys the table lacks: %s" % ", ".join(extra))
    rows = []
    for row in T:
        if len(row) != 1 + FIRST or any(not t for t in row[1:]):
            sys.exit("incomplete row: %s" % row[0])
        more = T_MORE.get(row[0])
        if not more or len(more) != len(LANGS) - FIRST or any(not t for t in more):
            sys.exit("%s: add its %s texts to language_table_more.py" % (row[0], ", ".join(LANGS[FIRST:])))
        rows.append(tuple(row) + tuple(more))
    for row in rows:
        # Every language fills in the same values: a translation that lost or renamed one would
        # show the raw placeholder, or drop a number.
        want = sorted(re.findall(r"\{\d[^}]*\}", row[1]))
        for code, t in zip(LANGS[1:], row[2:]):
            if sorted(re.findall(r"\{\d[^}]*\}", t)) != want:
                sys.exit("%s (%s): its placeholders differ from the English text's" % (row[0], code))
        if any("..." in t for t in row[1:]):
            # Three full stops break apart at small sizes and wrap across lines; the character
            # is drawn the way each script expects.
            sys.exit("%s: write the ellipsis as \\u2026, not three full stops" % row[0])
    doc = {"languages": {}}
    for i, code in enumerate(LANGS):
        doc["languages"][code] = [{"id": row[0], "text": row[1 + i]} for row in rows]
    doc["languages"]["languageType"] = [{"id": c, "text": NAMES[c]} for c in LANGS]
    # One text per line: easy to read and to review in a diff.
    lines = ['{', ' "languages": {']
    members = list(doc["languages"].items())
    for m, (code, items) in enumerate(members):
        lines.append('  %s: [' % json.dumps(code))
        for i, e in enumerate(items):
            sep = "," if i + 1 < len(items) else ""
            lines.append('   ' + json.dumps(e, ensure_ascii=False) + sep)
        lines.append('  ]' + ("," if m + 1 < len(members) else ""))
    lines += [' }', '}']
    return "\n".join(lines) + "\n"


def main(argv):
    text = render()
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Config", "LanguageData.json")
    if argv[:1] == ["--check"]:
        path = argv[1] if len(argv) > 1 else target
        with open(path, encoding="utf-8") as f:
            have = f.read()
        if have == text:
            return 0
        want_lines, have_lines = text.split("\n"), have.split("\n")
        for n, (w, h) in enumerate(zip(want_lines, have_lines), 1):
            if w != h:
                print("%s:%d differs from the table in %s:\n  table: %s\n  file:  %s" % (path, n, __file__, w, h))
                break
        else:
            print("%s has %d lines, the table writes %d" % (path, len(have_lines), len(want_lines)))
        print("add texts to the table in %s and run it; the JSON is written from there" % __file__)
        return 1
    out = argv[1] if argv[:1] == ["--out"] and len(argv) > 1 else target
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
